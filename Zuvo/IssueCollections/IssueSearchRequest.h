#pragma once

#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QString>

#include <functional>

class JiraAPIClientProtocol;

// Asks the site for the issues a query finds, from the first: `found` gets the answer's
// body, `failed` the client's error, the empty error for an answer without a body, or at
// once the error of no account when there is no client. The search and the Smartbar ask so.
void searchIssues(JiraAPIClientProtocol *client, const QString &jql, std::function<void(const QByteArray &)> found,
    std::function<void(const ZuvoDataKitError &)> failed);
