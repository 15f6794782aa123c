/*
 * GoogleTest finds these PrintTo overloads through argument-dependent lookup, so failed
 * comparisons show readable text, bytes and encoded URLs, not raw object dumps.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <ostream>

// Readable failure messages for Qt values.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << url.toString(QUrl::FullyEncoded).toStdString();
}
