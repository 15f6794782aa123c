#pragma once

#include <QWidget>

class ImageLoader;
class QLabel;
class Worklog;

// One entry of the work-log history: the author's round avatar, the name in bold with
// "logged <time> on <date>", and the comment under it.
class WorklogView final : public QWidget
{
    Q_OBJECT

public:
    explicit WorklogView(QWidget *parent = nullptr);

    void configure(const Worklog *worklog, ImageLoader *loader);

    QLabel *authorTextField() const { return m_author; }
    QLabel *timeLoggedTextField() const { return m_timeLogged; }
    QLabel *commentTextView() const { return m_comment; }

    // "logged <b>time</b> on <b>date</b>", the values escaped; "-" for no time.
    static QString sentence(const Worklog *worklog);

private:
    QLabel *m_avatar = nullptr;
    QLabel *m_author = nullptr;
    QLabel *m_timeLogged = nullptr;
    QLabel *m_comment = nullptr;
};
