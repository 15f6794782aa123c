#include "Operations/BoardIssueList.h"

#include "Operations/JsonByteCursor.h"
#include "Operations/JsonReading.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <functional>

namespace BoardIssueList {

namespace {

// Walks JSON bytes and checks them as it goes, at least as strictly as the document reader:
// whatever it takes for valid, the document reader takes too. It refuses what it cannot
// tell for sure (an escaped UTF-16 surrogate, a number too long to be read exactly).
class StrictScan : private JsonByteCursor
{
public:
    using JsonByteCursor::JsonByteCursor;

    qsizetype offset() const { return m_p - m_begin; }
    char peek()
    {
        blanks();
        return m_p < m_end ? *m_p : '\0';
    }
    bool atEnd()
    {
        blanks();
        return m_p == m_end;
    }

    // The object here: member(key, plain) for each member, with the scan at its value,
    // which member() reads; plain tells a key written without escapes.
    template <class F>
    bool object(F member)
    {
        return items('{', '}', [&] {
            bool plain = true;
            const auto read = key([&] { return string(&plain); });
            return read && member(*read, plain);
        });
    }

    // The array here: element() for each element, with the scan at it.
    template <class F>
    bool array(F element)
    {
        return items('[', ']', element);
    }

    // One value of any kind, checked; its bytes are [start, end).
    bool value(const char **start = nullptr, const char **end = nullptr, int depth = 0)
    {
        blanks();
        if (start)
            *start = m_p;
        bool read = false;
        if (m_p < m_end && depth < maximumDepth) {
            switch (*m_p) {
            case '{':
                read = object([&](QByteArrayView, bool) { return value(nullptr, nullptr, depth + 1); });
                break;
            case '[':
                read = array([&] { return value(nullptr, nullptr, depth + 1); });
                break;
            case '"':
                read = string();
                break;
            case 't':
                read = literal("true");
                break;
            case 'f':
                read = literal("false");
                break;
            case 'n':
                read = literal("null");
                break;
            default:
                read = number();
            }
        }
        if (end)
            *end = m_p;
        return read;
    }

private:
    static constexpr int maximumDepth = 200; // deeper than any answer nests
    static constexpr int maximumNumberLength = 40; // and so any number it takes fits a double

    bool literal(const char *word)
    {
        for (; *word; ++word) {
            if (!next(*word))
                return false;
        }
        return true;
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    bool digits()
    {
        const char *start = m_p;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
        return m_p > start;
    }
    bool number()
    {
        const char *start = m_p;
        next('-');
        if (next('0')) {
            if (m_p < m_end && isDigit(*m_p))
                return false;
        } else if (!digits()) {
            return false;
        }
        if (next('.') && !digits())
            return false;
        if (next('e') || next('E')) {
            if (!next('+'))
                next('-');
            const char *exponent = m_p;
            // Up to two digits, so that no number of this length overflows a double.
            if (!digits() || m_p - exponent > 2)
                return false;
        }
        return m_p - start <= maximumNumberLength;
    }
    // At the opening quote; ends after the closing one. Clears *plain when the text has an
    // escape or a byte beyond ASCII.
    bool string(bool *plain = nullptr)
    {
        ++m_p;
        for (;;) {
            while (m_p < m_end && static_cast<unsigned char>(*m_p) >= 0x20 && static_cast<unsigned char>(*m_p) < 0x80
                   && *m_p != '"' && *m_p != '\\')
                ++m_p;
            if (m_p >= m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (plain)
                *plain = false;
            if (c == '\\') {
                if (!escape())
                    return false;
            } else if (!utf8()) {
                return false;
            }
        }
    }
    bool escape()
    {
        ++m_p;
        if (m_p >= m_end)
            return false;
        const char c = *m_p++;
        if (c != 'u')
            return c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' || c == 't';
        if (m_end - m_p < 4)
            return false;
        unsigned unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = *m_p++;
            unit <<= 4;
            if (isDigit(h))
                unit |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f')
                unit |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                unit |= unsigned(h - 'A' + 10);
            else
                return false;
        }
        return unit < 0xD800 || unit > 0xDFFF;
    }
    // The run of bytes beyond ASCII here, as UTF-8 allows it (no overlong form, no
    // surrogate, nothing beyond U+10FFFF): no ASCII byte continues a character, so the run
    // is valid exactly when each of its characters is.
    bool utf8()
    {
        const char *start = m_p;
        while (m_p < m_end && static_cast<unsigned char>(*m_p) >= 0x80)
            ++m_p;
        return QByteArrayView(start, m_p - start).isValidUtf8();
    }
};

// The bytes of one value as the document reader reads them: a text of plain ASCII and a
// whole number of up to 18 digits directly, anything else through a document.
QJsonValue valueOf(QByteArrayView raw)
{
    if (raw.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    if (raw.size() >= 2 && raw.front() == '"' && !raw.contains('\\')) {
        const QByteArrayView text = raw.sliced(1, raw.size() - 2);
        bool ascii = true;
        for (const char c : text)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii)
            return QString::fromLatin1(text);
    }
    const QByteArrayView digits = raw.startsWith('-') ? raw.sliced(1) : raw;
    if (!digits.isEmpty() && digits.size() <= 18 && digits.front() != '0'
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        bool ok = false;
        const qint64 number = raw.toLongLong(&ok);
        if (ok)
            return number;
    }
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + raw.toByteArray() + "]");
    return wrapped.isArray() ? wrapped.array().first() : QJsonValue(QJsonValue::Undefined);
}

// The walk of an answer, which gives up (nullopt) on what it cannot tell.
std::optional<Answer> walk(const QByteArray &body, const QList<QLatin1String> &path)
{
    StrictScan scan(body);
    Answer answer;
    qsizetype arrayStart = -1, arrayEnd = -1;
    // The issues' array: each element an object, its "id" and "statusId" named at most once.
    auto issues = [&] {
        arrayStart = scan.offset();
        const bool read = scan.array([&] {
            if (scan.peek() != '{')
                return false; // not an object: the document reader tells
            QByteArrayView id, statusId;
            const bool issueRead = scan.object([&](QByteArrayView key, bool plain) {
                QByteArrayView *kept = key == QByteArrayView("id") ? &id
                    : key == QByteArrayView("statusId")            ? &statusId
                                                                   : nullptr;
                if (!plain || (kept && !kept->isEmpty()))
                    return false;
                const char *start = nullptr, *end = nullptr;
                if (!scan.value(&start, &end))
                    return false;
                if (kept)
                    *kept = QByteArrayView(start, end - start);
                return true;
            });
            if (issueRead)
                answer.issues.append(Issue {valueOf(id), valueOf(statusId)});
            return issueRead;
        });
        arrayEnd = scan.offset();
        return read;
    };
    // The objects on the way to the array, each naming the next key once.
    std::function<bool(qsizetype)> level = [&](qsizetype depth) {
        int named = 0;
        const bool read = scan.object([&](QByteArrayView key, bool plain) {
            if (!plain)
                return false;
            if (key != QByteArrayView(path.at(depth)))
                return scan.value(nullptr, nullptr, int(depth) + 1);
            if (++named > 1 || scan.peek() != (depth + 1 < path.size() ? '{' : '['))
                return false;
            return depth + 1 < path.size() ? level(depth + 1) : issues();
        });
        return read && named == 1;
    };
    if (path.isEmpty() || scan.peek() != '{' || !level(0) || !scan.atEnd())
        return std::nullopt;
    auto rest = JsonReading::object(body.left(arrayStart) + "[]" + body.mid(arrayEnd));
    if (!rest)
        return std::nullopt;
    answer.json = *rest;
    return answer;
}

} // namespace

std::optional<Answer> read(const QByteArray &body, const QList<QLatin1String> &path)
{
    if (auto walked = walk(body, path))
        return walked;
    const auto json = JsonReading::object(body);
    if (!json || path.isEmpty())
        return std::nullopt;
    QJsonValue at = *json;
    for (const QLatin1String &key : path) {
        if (!at.isObject())
            return std::nullopt;
        at = at.toObject().value(key);
    }
    if (!JsonReading::isArrayOfObjects(at))
        return std::nullopt;
    Answer answer;
    answer.json = *json;
    const QJsonArray issues = at.toArray();
    answer.issues.reserve(issues.size());
    for (const QJsonValue &value : issues) {
        const QJsonObject issue = value.toObject();
        answer.issues.append(Issue {issue.value(QLatin1String("id")), issue.value(QLatin1String("statusId"))});
    }
    return answer;
}

} // namespace BoardIssueList
