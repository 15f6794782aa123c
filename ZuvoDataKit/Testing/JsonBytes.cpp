/*
 * Writes JSON step by step onto the end of a byte array that the caller owns. The methods that
 * open a container or write a key or value first go through separate(), which decides on the comma
 * from a stack holding one flag per open container. The closing methods pop that stack, so each
 * must match an earlier opening call. Nothing checks the order of calls: inside an object, the
 * caller has to write a key before each value.
 */
#include "Testing/JsonBytes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

// Runs before anything that starts a new element, and must run exactly once for it, since it also
// updates the state for the next one.
void JsonBytes::separate()
{
    // The key has already placed the comma for this pair, so its value must follow the colon
    // directly.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // At the top level the stack is empty and no comma is written.
    if (!m_empty.isEmpty()) {
        if (!m_empty.last())
            m_out += ',';
        m_empty.last() = false;
    }
}

JsonBytes &JsonBytes::beginObject()
{
    separate();
    m_out += '{';
    m_empty.append(true);
    return *this;
}

JsonBytes &JsonBytes::endObject()
{
    // No separate() here: the opening call has already counted this container as an element of its
    // parent.
    m_out += '}';
    m_empty.removeLast();
    return *this;
}

JsonBytes &JsonBytes::beginArray()
{
    separate();
    m_out += '[';
    m_empty.append(true);
    return *this;
}

JsonBytes &JsonBytes::endArray()
{
    m_out += ']';
    m_empty.removeLast();
    return *this;
}

JsonBytes &JsonBytes::key(QLatin1String name)
{
    separate();
    m_out += '"';
    // Copied without escaping, so the name must hold no quotes, backslashes or control characters;
    // the QStringView overload escapes.
    m_out.append(name.data(), name.size());
    m_out += "\":";
    m_afterKey = true;
    return *this;
}

JsonBytes &JsonBytes::key(QStringView name)
{
    separate();
    appendString(m_out, name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

JsonBytes &JsonBytes::value(QStringView text)
{
    separate();
    appendString(m_out, text);
    return *this;
}

JsonBytes &JsonBytes::value(QLatin1String text)
{
    separate();
    m_out += '"';
    m_out.append(text.data(), text.size());
    m_out += '"';
    return *this;
}

JsonBytes &JsonBytes::value(qint64 number)
{
    separate();
    m_out += QByteArray::number(number);
    return *this;
}

JsonBytes &JsonBytes::value(double number)
{
    separate();
    // JSON has no NaN or infinity, so these become null. Whole numbers below 1e15 in size are
    // written without fraction or exponent, 3.0 as 3. Others get 17 significant digits, enough to
    // read back the same double: 0.1 becomes 0.10000000000000001.
    if (!std::isfinite(number))
        m_out += "null";
    else if (number == std::floor(number) && std::abs(number) < 1e15)
        m_out += QByteArray::number(qint64(number));
    else
        m_out += QByteArray::number(number, 'g', 17);
    return *this;
}

JsonBytes &JsonBytes::value(bool flag)
{
    separate();
    m_out += flag ? "true" : "false";
    return *this;
}

JsonBytes &JsonBytes::null()
{
    separate();
    m_out += "null";
    return *this;
}

JsonBytes &JsonBytes::raw(const QByteArray &json)
{
    separate();
    // The bytes are not parsed, so malformed input would spoil the whole output.
    m_out += json.isEmpty() ? QByteArray("null") : json;
    return *this;
}

QByteArray JsonBytes::bytes(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    default: {
        // A lone value: written inside an array, the brackets taken off.
        const QByteArray list = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
        return list.mid(1, list.size() - 2);
    }
    }
}

void JsonBytes::appendString(QByteArray &out, QStringView text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const qsizetype size = text.size();
    const char16_t *data = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += char(c);
                }
            }
            continue;
        }
        char32_t code = c;
        // A valid pair is joined into one code point and the second half skipped, since UTF-8
        // encodes the character and not its halves.
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
            code = QChar::surrogateToUcs4(c, data[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            code = 0xfffd; // a lone half of a pair is no character
        }
        // The lead byte tells the length, and each following byte carries six bits: U+00E9 becomes
        // c3 a9.
        if (code < 0x800) {
            out += char(0xc0 | (code >> 6));
            out += char(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += char(0xe0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3f));
            out += char(0x80 | (code & 0x3f));
        } else {
            out += char(0xf0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3f));
            out += char(0x80 | ((code >> 6) & 0x3f));
            out += char(0x80 | (code & 0x3f));
        }
    }
    out += '"';
}
