#pragma once

#include <QAction>

// An entry of the bar's sprint menu, for one sprint; checked while the sprint is selected.
class SprintMenuItem final : public QAction
{
    Q_OBJECT

public:
    SprintMenuItem(qint64 sprintId, const QString &title, QObject *parent = nullptr);

    qint64 sprintId() const { return m_sprintId; }

    // The title as given; the shown text has its ampersands doubled, so none is a mnemonic.
    const QString &title() const { return m_title; }

private:
    QString m_title;
    qint64 m_sprintId;
};
