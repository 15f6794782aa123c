#pragma once

#include <QByteArrayView>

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

    const char *m_p;
    const char *m_begin;
    const char *m_end;
};
