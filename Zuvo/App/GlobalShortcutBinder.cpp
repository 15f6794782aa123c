#include "App/GlobalShortcutBinder.h"

#include "Modules/PreferencesWindow/Views/Tabs/ShortcutRecorderView.h"
#include "Services/Settings.h"

#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QWidget>

GlobalShortcutBinder::GlobalShortcutBinder(Settings &settings, QObject *parent)
    : QObject(parent), m_settings(&settings)
{
    connect(&settings, &Settings::valueChanged, this, &GlobalShortcutBinder::settingChanged);
    qApp->installEventFilter(this);
}

GlobalShortcutBinder::~GlobalShortcutBinder()
{
    if (qApp)
        qApp->removeEventFilter(this);
    for (const QList<QPointer<QShortcut>> &shortcuts : std::as_const(m_shortcuts)) {
        for (const QPointer<QShortcut> &shortcut : shortcuts)
            delete shortcut.data();
    }
}

void GlobalShortcutBinder::bind(const QString &settingKey, std::function<void()> action)
{
    m_bindings.append({settingKey,
                       m_settings ? ShortcutRecorderView::sequenceFromSetting(m_settings->value(settingKey))
                                  : QKeySequence(),
                       std::move(action)});
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && takesShortcuts(window))
            attach(window);
    }
}

QKeySequence GlobalShortcutBinder::sequence(const QString &settingKey) const
{
    for (const Binding &binding : m_bindings) {
        if (binding.settingKey == settingKey)
            return binding.sequence;
    }
    return {};
}

QList<QShortcut *> GlobalShortcutBinder::shortcutsOf(const QWidget *window) const
{
    QList<QShortcut *> shortcuts;
    for (const QPointer<QShortcut> &shortcut : m_shortcuts.value(const_cast<QWidget *>(window)))
        if (shortcut)
            shortcuts.append(shortcut.data());
    return shortcuts;
}

bool GlobalShortcutBinder::takesShortcuts(const QWidget *window)
{
    if (!window->isWindow())
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

bool GlobalShortcutBinder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (takesShortcuts(widget))
            attach(widget);
    }
    return QObject::eventFilter(watched, event);
}

void GlobalShortcutBinder::attach(QWidget *window)
{
    QList<QPointer<QShortcut>> &shortcuts = m_shortcuts[window];
    if (shortcuts.isEmpty())
        connect(window, &QObject::destroyed, this, [this, window] { m_shortcuts.remove(window); });
    while (shortcuts.size() < m_bindings.size()) {
        const qsizetype index = shortcuts.size();
        auto *shortcut = new QShortcut(m_bindings.at(index).sequence, window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, index] {
            if (index < m_bindings.size() && m_bindings.at(index).action)
                m_bindings.at(index).action();
        });
        shortcuts.append(shortcut);
    }
}

void GlobalShortcutBinder::settingChanged(const QString &key)
{
    for (qsizetype index = 0; index < m_bindings.size(); ++index) {
        Binding &binding = m_bindings[index];
        if (binding.settingKey != key || !m_settings)
            continue;
        binding.sequence = ShortcutRecorderView::sequenceFromSetting(m_settings->value(key));
        for (const QList<QPointer<QShortcut>> &shortcuts : std::as_const(m_shortcuts)) {
            if (index < shortcuts.size() && shortcuts.at(index))
                shortcuts.at(index)->setKey(binding.sequence);
        }
    }
}
