#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QLatin1String>
#include <QStringView>
#include <QVarLengthArray>

// JSON written straight into bytes (compact, UTF-8), for answers too large to be built as
// QJsonObjects first: a page of detailed issues is mostly the same people, statuses and
// screens, kept as ready bytes and copied in. Keys and values in order, commas placed by
// the writer.
class JsonBytes
{
public:
    explicit JsonBytes(QByteArray &out) : m_out(out) { }

    JsonBytes &beginObject();
    JsonBytes &endObject();
    JsonBytes &beginArray();
    JsonBytes &endArray();
    // A member's key; its value follows.
    JsonBytes &key(QLatin1String name);
    JsonBytes &key(QStringView name);
    JsonBytes &value(QStringView text);
    JsonBytes &value(QLatin1String text);
    JsonBytes &value(qint64 number);
    JsonBytes &value(int number) { return value(qint64(number)); }
    JsonBytes &value(double number);
    JsonBytes &value(bool flag);
    JsonBytes &null();
    // A text, or null when it is empty.
    JsonBytes &optional(QStringView text) { return text.isEmpty() ? null() : value(text); }
    // Bytes that are a JSON value already (null when empty).
    JsonBytes &raw(const QByteArray &json);

    // The compact bytes of a value, for the ready parts.
    static QByteArray bytes(const QJsonValue &value);
    // A text as a JSON string, quotes included.
    static void appendString(QByteArray &out, QStringView text);

private:
    void separate();

    QByteArray &m_out;
    QVarLengthArray<bool, 16> m_empty; // per open container: nothing written in it yet
    bool m_afterKey = false;
};
