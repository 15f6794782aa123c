#pragma once

#include <QObject>
#include <QString>

// The badge label of the application's icon (the unread activity count), which the tray
// icon shows; empty for none. Main thread only.
class ApplicationBadge final : public QObject
{
    Q_OBJECT

public:
    static ApplicationBadge &shared();

    QString label() const { return m_label; }
    void setLabel(const QString &label);

signals:
    void labelChanged(const QString &label);

private:
    ApplicationBadge() = default;
    QString m_label;
};
