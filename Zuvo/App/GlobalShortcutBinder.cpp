/*
 * Keeps an ordered list of bindings and mirrors it as one QShortcut per binding on each window or
 * dialog that is shown. The application-wide event filter attaches the shortcuts, and a settings
 * change recomputes the sequences and pushes the changed ones to shortcuts that exist. A binding's
 * index ties both sides together: the shortcut at index 1 of a window runs the action at index 1,
 * so bindings are only ever appended. The order of the bind calls also settles conflicts, since
 * the earlier binding keeps a sequence that two settings ask for.
 */
#include "App/GlobalShortcutBinder.h"

#include "Modules/PreferencesWindow/Views/Tabs/ShortcutRecorderView.h"
#include "Services/MainMenuDescription.h"
#include "Services/Settings.h"
#include "Services/LogCategories.h"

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
    // The shortcuts belong to their windows, which may outlive this object. A pointer is null here
    // if its window has already deleted the shortcut.
    for (const QList<QPointer<QShortcut>> &shortcuts : std::as_const(m_shortcuts)) {
        for (const QPointer<QShortcut> &shortcut : shortcuts)
            delete shortcut.data();
    }
}

void GlobalShortcutBinder::bind(const QString &settingKey, std::function<void()> action)
{
    m_bindings.append({settingKey, QKeySequence(), std::move(action)});
    updateSequences();
    // Windows already on screen send no Show event for the new binding, so they are attached here,
    // after its sequence is known.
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
    // windowType() leaves out the hint flags, so a frameless window still compares equal, while
    // popups and tool windows do not.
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
    // The entry goes with its window, so a later window at the same address does not inherit it.
    if (shortcuts.isEmpty())
        connect(window, &QObject::destroyed, this, [this, window] { m_shortcuts.remove(window); });
    // Only the tail is filled: with two bindings and one shortcut present, the loop runs once, for
    // index 1, and showing the window again adds nothing.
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
    for (const Binding &binding : std::as_const(m_bindings)) {
        if (binding.settingKey == key) {
            // All bindings are recomputed, because a sequence given up by one can become free for
            // another.
            updateSequences();
            return;
        }
    }
}

void GlobalShortcutBinder::updateSequences()
{
    // Index order matters, as isTaken compares with earlier sequences already refreshed in this
    // pass. If both settings hold Ctrl+K, index 0 gets it and index 1 stays empty; once index 0
    // moves to Ctrl+J, index 1 gets Ctrl+K in the same pass.
    for (qsizetype index = 0; index < m_bindings.size(); ++index) {
        Binding &binding = m_bindings[index];
        QKeySequence sequence =
            m_settings ? ShortcutRecorderView::sequenceFromSetting(*m_settings, binding.settingKey) : QKeySequence();
        // Two shortcuts of one sequence would cancel each other out (neither fires): one
        // stored twice, or over a menu item's, is left unbound and the other one works.
        if (!sequence.isEmpty() && isTaken(sequence, index)) {
            qCWarning(lcApp) << "The shortcut" << sequence.toString(QKeySequence::PortableText) << "of"
                               << binding.settingKey << "is already in use; it is not bound";
            sequence = QKeySequence();
        }
        if (sequence == binding.sequence)
            continue;
        binding.sequence = sequence;
        for (const QList<QPointer<QShortcut>> &shortcuts : std::as_const(m_shortcuts)) {
            // A window's list can be shorter than the bindings; attach later creates the rest with
            // the current sequence.
            if (index < shortcuts.size() && shortcuts.at(index))
                shortcuts.at(index)->setKey(sequence);
        }
    }
}

bool GlobalShortcutBinder::isTaken(const QKeySequence &sequence, qsizetype index) const
{
    for (qsizetype earlier = 0; earlier < index; ++earlier) {
        if (m_bindings.at(earlier).sequence == sequence)
            return true;
    }
    for (const MainMenuDescription::Menu &menu : MainMenuDescription::menus()) {
        for (const MainMenuDescription::Item &item : menu.items) {
            if (!item.shortcut.isEmpty() && QKeySequence::fromString(item.shortcut, QKeySequence::PortableText) == sequence)
                return true;
        }
    }
    return false;
}
