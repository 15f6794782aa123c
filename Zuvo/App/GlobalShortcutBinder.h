#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QShortcut;
class Settings;

// Binds the key sequence stored under a setting to an action, in every window of the
// application: each top-level window gets its own shortcut as it is shown, so the one of
// the active window fires. A change of the setting (the Shortcuts tab) takes effect at
// once; an empty setting unbinds.
class GlobalShortcutBinder final : public QObject
{
    Q_OBJECT

public:
    explicit GlobalShortcutBinder(Settings &settings, QObject *parent = nullptr);
    ~GlobalShortcutBinder() override;

    void bind(const QString &settingKey, std::function<void()> action);
    // The sequence in force for the setting.
    QKeySequence sequence(const QString &settingKey) const;
    // The shortcuts made for a window (one per binding).
    QList<QShortcut *> shortcutsOf(const QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QString settingKey;
        QKeySequence sequence;
        std::function<void()> action;
    };

    void attach(QWidget *window);
    void settingChanged(const QString &key);
    void updateSequences();
    bool isTaken(const QKeySequence &sequence, qsizetype index) const;
    static bool takesShortcuts(const QWidget *window);

    QPointer<Settings> m_settings;
    QList<Binding> m_bindings;
    // Per window, its shortcut of each binding (by the binding's index).
    QHash<QWidget *, QList<QPointer<QShortcut>>> m_shortcuts;
};
