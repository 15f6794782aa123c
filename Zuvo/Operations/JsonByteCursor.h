#pragma once

#include <QByteArrayView>

#include <optional>

// A place in the bytes of a JSON answer, for the scanners that walk an answer without
// making a document of it.
class JsonByteCursor
{
public:
    explicit JsonByteCursor(QByteArrayView bytes)
        : m_p(bytes.data())
        , m_begin(bytes.data())
        , m_end(bytes.data() + bytes.size())
    { }

protected:
    static bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    void blanks()
    {
        while (m_p < m_end && isBlank(*m_p))
            ++m_p;
    }
    // Steps over c when it comes next.
    bool next(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    // Steps over a key's colon and the blanks around it.
    bool colon()
    {
        blanks();
        if (!next(':'))
            return false;
        blanks();
        return true;
    }
    // The key of the member here, its string stepped over by skipString(), and the colon
    // after it; none when either is missing.
    template <class Skip>
    std::optional<QByteArrayView> key(Skip skipString)
    {
        if (m_p >= m_end || *m_p != '"')
            return std::nullopt;
        const char *start = m_p + 1;
        if (!skipString())
            return std::nullopt;
        const QByteArrayView key(start, m_p - 1 - start);
        if (!colon())
            return std::nullopt;
        return key;
    }
    // The comma-separated items between the brackets here, each read by item() from its
    // first byte; a comma before the closing bracket is refused.
    template <class F>
    bool items(char open, char close, F item)
    {
        blanks();
        if (!next(open))
            return false;
        blanks();
        if (next(close))
            return true;
        for (;;) {
            blanks();
            if (!item())
                return false;
            blanks();
            if (next(close))
                return true;
            if (!next(','))
                return false;
        }
    }

    const char *m_p;
    const char *m_begin;
    const char *m_end;
};
