#pragma once

#include "Support/ZuvoDataKitError.h"

#include <QString>

// The errors that operations make themselves.
namespace OperationErrors {

// A custom error titled "ErrorHandler_default_title" whose message is the text of key,
// e.g. "TransitionIssueOperation_no_issue".
ZuvoDataKitError custom(const char *key);
// A custom error with a message that came from the server.
ZuvoDataKitError server(const QString &message);
ZuvoDataKitError empty();
ZuvoDataKitError serialization();
// A fetch or save of the store that failed.
ZuvoDataKitError coreData(const QString &message);
// The site made the issue of the key, but the store could not keep it: the error names the
// issue, so that nobody makes it a second time.
ZuvoDataKitError createdButNotKept(const QString &key, const ZuvoDataKitError &storeError);

} // namespace OperationErrors
