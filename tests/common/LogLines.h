#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <cstring>

// The lines the program logs while the object lives, of the categories whose names begin
// with the given prefix, from any thread. Every level of the program's categories is turned
// on meanwhile: their debug and info lines are off unless asked for, and a test that reads
// them asks. One at a time.
class LogLines
{
public:
    struct Line
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    explicit LogLines(const char *categoryPrefix = "com.kestrelvale.Zuvo")
        : m_prefix(categoryPrefix)
    {
        s_current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("com.kestrelvale.Zuvo.*=true"));
        m_previous = qInstallMessageHandler(&LogLines::handler);
    }
    ~LogLines()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_current = nullptr;
    }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    QList<Line> lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    QStringList texts() const
    {
        QStringList texts;
        for (const Line &line : lines())
            texts.append(line.text);
        return texts;
    }
    int count(const QString &text) const { return int(texts().count(text)); }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        LogLines *current = s_current;
        if (!current || !context.category
            || std::strncmp(context.category, current->m_prefix, std::strlen(current->m_prefix)) != 0)
            return;
        QMutexLocker lock(&current->m_mutex);
        current->m_lines.append({type, QString::fromLatin1(context.category), text});
    }

    static inline LogLines *s_current = nullptr;
    const char *m_prefix;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<Line> m_lines;
};
