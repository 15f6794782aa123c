#pragma once

#include <QAction>

// An entry of the bar's assignee menu, for one display name; checked while selected.
class AssigneeMenuItem final : public QAction
{
    Q_OBJECT

public:
    AssigneeMenuItem(const QString &assigneeDisplayName, const QString &title, QObject *parent = nullptr);

    const QString &assigneeDisplayName() const { return m_assigneeDisplayName; }

    // The title as given; the shown text has its ampersands doubled, so none is a mnemonic.
    const QString &title() const { return m_title; }

private:
    QString m_title;
    QString m_assigneeDisplayName;
};
