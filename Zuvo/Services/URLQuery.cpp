#include "Services/URLQuery.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace URLQuery {

QString settingQueryItems(const QUrl &url, const Parameters &parameters)
{
    const QString absolute = url.toString(QUrl::FullyEncoded);
    if (!url.isValid() || parameters.isEmpty())
        return absolute;

    QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    items.removeIf([&parameters](const QPair<QString, QString> &item) {
        for (const Parameter &parameter : parameters) {
            if (item.first.compare(parameter.first, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    });
    const auto escaped = [](const QString &text) { return QString(text).replace(u'%', u"%25"_s); };
    QUrlQuery query;
    // Items go in decoded; QUrlQuery encodes what a query cannot hold, the delimiters too.
    for (const auto &[name, value] : std::as_const(items))
        query.addQueryItem(escaped(name), escaped(value));
    // QUrlQuery leaves a "+" as it is, which a server reads as a blank: a value given here
    // is the text itself, so its "+" is sent encoded. (The items kept are left as they came.)
    for (const Parameter &parameter : parameters) {
        if (parameter.second) {
            items.append({parameter.first, parameter.second->toString()});
            query.addQueryItem(escaped(parameter.first).replace(u'+', u"%2B"_s),
                               escaped(parameter.second->toString()).replace(u'+', u"%2B"_s));
        }
    }
    QUrl result = url;
    // A non-null empty query is written as a lone "?".
    result.setQuery(items.isEmpty() ? u""_s : query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (!result.isValid())
        return absolute;
    return result.toString(QUrl::FullyEncoded);
}

QString settingQueryItem(const QUrl &url, const QString &name, const std::optional<QVariant> &value)
{
    return settingQueryItems(url, {{name, value}});
}

QString removingQueryItem(const QUrl &url, const QString &name)
{
    return settingQueryItem(url, name, std::nullopt);
}

Parameters avatarQueryParameters(const QUrl &url)
{
    if (url.toString(QUrl::FullyEncoded).contains(u"gravatar"_s))
        return {{u"format"_s, QVariant(u"png"_s)}};
    return {{u"size"_s, QVariant(u"xxxlarge"_s)}, {u"format"_s, QVariant(u"png"_s)}};
}

QUrl avatarURL(const QUrl &url)
{
    return QUrl(settingQueryItems(url, avatarQueryParameters(url)), QUrl::StrictMode);
}

QUrl pngFormatURL(const QUrl &url)
{
    return QUrl(settingQueryItem(url, u"format"_s, QVariant(u"png"_s)), QUrl::StrictMode);
}

} // namespace URLQuery
