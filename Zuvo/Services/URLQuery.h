#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

// Rewriting the query items of server-given addresses, and the avatar addresses that ask
// for a large PNG image. Results are the new address as text (encoded), as the callers
// build requests and image loads from them.
namespace URLQuery {

// Name and value; an absent value only removes the items of that name.
using Parameter = QPair<QString, std::optional<QVariant>>;
using Parameters = QList<Parameter>;

// Every item whose name equals a parameter's name, in any case, is dropped; the items
// left keep their order, and the parameters with a value follow, in the order given.
// No parameters, or an invalid address, give the address unchanged. A query left empty
// stays as a lone "?".
QString settingQueryItems(const QUrl &url, const Parameters &parameters);
QString settingQueryItem(const QUrl &url, const QString &name, const std::optional<QVariant> &value);
QString removingQueryItem(const QUrl &url, const QString &name);

// format=png for a Gravatar address, and size=xxxlarge before it for any other.
Parameters avatarQueryParameters(const QUrl &url);
// The address with avatarQueryParameters set; an invalid address when that text is none.
QUrl avatarURL(const QUrl &url);
QUrl pngFormatURL(const QUrl &url);

} // namespace URLQuery
