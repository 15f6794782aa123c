/*
 * Records a shortcut of one key combination and keeps the field and its setting in step. Nothing
 * is stored until bind has been called; from then on the field follows the setting, and a typed
 * key passes through recorded, which checks its form and its other uses before writing it. Two
 * flags steer this: m_updating marks changes the class makes itself, so that their signals are
 * ignored, and m_recording marks a recording still in progress.
 */
#include "Modules/PreferencesWindow/Views/Tabs/ShortcutRecorderView.h"

#include "Services/MainMenuDescription.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Support/DataKitStrings.h"
#include "UI/AccessibleNames.h"
#include "UI/AlertSheet.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace {

// The global shortcuts, each with what it does in words.
QList<std::pair<QString, QString>> globalShortcutUses()
{
    // otherUse searches this list, so a further global shortcut has to be entered here for clashes
    // with it to be noticed.
    return {
        //% "opening a new issue window"
        {UserDefaultKeys::newIssueShortcut, qtTrId("ShortcutRecorderView_use_new_issue")},
        //% "opening the Smartbar"
        {UserDefaultKeys::smartbarShortcut, qtTrId("ShortcutRecorderView_use_smartbar")},
    };
}

} // namespace

ShortcutRecorderView::ShortcutRecorderView(QString settingKey, QWidget *parent)
    : QKeySequenceEdit(parent), m_settingKey(std::move(settingKey))
{
    setClearButtonEnabled(true);
    // 190 wide, or wide enough for a shortcut with every modifier in the font in use, and the
    // clear button beside it.
    const QString longest
        = QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::META | Qt::Key_F12).toString(QKeySequence::NativeText);
    // The text is drawn in an inner line edit, so its font is the one to measure when it can be
    // found.
    const QLineEdit *field = findChild<QLineEdit *>();
    const QFontMetrics metrics = field ? field->fontMetrics() : fontMetrics();
    // Twice the font's height leaves room for the clear button. A text 180 wide in a font 16 high
    // gives 180 + 32 + 12 = 224.
    setFixedWidth(std::max(190, metrics.horizontalAdvance(longest) + 2 * metrics.height() + 12));
    setMinimumHeight(20);
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, &ShortcutRecorderView::recorded);
}

// Names the edit after its label, and also the inner field and its clear button when that field is
// found.
void ShortcutRecorderView::setLabel(const QString &labelText)
{
    const QString name = AccessibleNames::labelWords(labelText);
    setAccessibleName(name);
    if (auto *field = findChild<QLineEdit *>()) {
        field->setAccessibleName(name);
        //% "Clear the shortcut for %1"
        const QString clear
            = DataKitStrings::localized(QT_TRID_NOOP("ShortcutRecorderView_clear"), "Clear the shortcut for %1");
        AccessibleNames::nameClearButton(field, clear.arg(name));
    }
}

void ShortcutRecorderView::bind(Settings &settings)
{
    // Binding again first drops the connections to the earlier settings, so only the latest are
    // followed.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = &settings;
    showStored();
    connect(&settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == m_settingKey && !m_updating)
            showStored();
    });
}

// Reads a value as one key combination. Another type, empty text or an unknown key gives an empty
// sequence, and only the first of several combinations counts: "Ctrl+K, Ctrl+S" yields Ctrl+K.
QKeySequence ShortcutRecorderView::sequenceFromSetting(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return {};
    const QKeySequence sequence = QKeySequence::fromString(value.toString(), QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        return {};
    return QKeySequence(sequence[0]);
}

QKeySequence ShortcutRecorderView::sequenceFromSetting(const Settings &settings, const QString &key)
{
    // An empty string means the shortcut was cleared on purpose. It has to be answered before the
    // fallback below, which would bring the default back.
    const QVariant stored = settings.value(key);
    if (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
        return {};
    const QKeySequence sequence = sequenceFromSetting(stored);
    if (isAcceptable(sequence))
        return sequence;
    // Unreadable (a damaged file, a hand edit): the shortcut keeps working with its default.
    return sequenceFromSetting(settings.defaultValue(key));
}

// Answers in words what else the sequence is used for, or nothing if it is free. The setting's own
// key is left out, so recording the same shortcut again is no clash.
std::optional<QString> ShortcutRecorderView::otherUse(const QKeySequence &sequence, const Settings &settings,
                                                      const QString &settingKey)
{
    if (sequence.isEmpty())
        return std::nullopt;
    for (const auto &[key, use] : globalShortcutUses()) {
        if (key != settingKey && sequenceFromSetting(settings, key) == sequence)
            return use;
    }
    // The title loses its mnemonic mark in the answer: "&Find" would be reported as "Find".
    for (const MainMenuDescription::Menu &menu : MainMenuDescription::menus()) {
        for (const MainMenuDescription::Item &item : menu.items) {
            if (!item.shortcut.isEmpty()
                && QKeySequence::fromString(item.shortcut, QKeySequence::PortableText) == sequence) {
                //% "the menu item “%1”"
                return qtTrId("ShortcutRecorderView_use_menu_item").arg(QString(item.title).remove(u'&'));
            }
        }
    }
    return std::nullopt;
}

// Accepts exactly one combination whose key is known and not a bare modifier. Function keys may
// stand alone, while other keys need Ctrl, Alt or Meta, as Shift by itself still belongs to
// ordinary typing: F5 and Ctrl+A pass, A and Shift+A do not.
bool ShortcutRecorderView::isAcceptable(const QKeySequence &sequence)
{
    if (sequence.count() != 1)
        return false;
    const QKeyCombination combination = sequence[0];
    const Qt::Key key = combination.key();
    if (key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift ||
        key == Qt::Key_Meta)
        return false;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return true;
    return combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

void ShortcutRecorderView::keyPressEvent(QKeyEvent *event)
{
    // Set before the base class handles the key, which may signal an empty sequence; recorded must
    // then be able to tell this from the clear button.
    m_recording = true;
    QKeySequenceEdit::keyPressEvent(event);
    // The edit would wait a second for more keys; one key is a whole shortcut.
    const int key = event->key();
    const bool modifierOnly =
        key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta;
    // A modifier pressed by itself is only the start of a combination, so the recording goes on
    // until another key arrives.
    if (!modifierOnly && !keySequence().isEmpty())
        recorded(keySequence());
}

// A recording that was completed has already reset m_recording, so leaving the field then changes
// nothing.
void ShortcutRecorderView::focusOutEvent(QFocusEvent *event)
{
    QKeySequenceEdit::focusOutEvent(event);
    // A recording given up half-way shows what is stored.
    if (m_recording) {
        m_recording = false;
        showStored();
    }
}

// setKeySequence emits keySequenceChanged, which would lead into recorded and write back the value
// just read; m_updating stops that. Without settings the field is emptied.
void ShortcutRecorderView::showStored()
{
    m_updating = true;
    setKeySequence(m_settings ? sequenceFromSetting(*m_settings, m_settingKey) : QKeySequence());
    m_updating = false;
}

// Reached through the edit's signal and directly from keyPressEvent. A refused sequence leaves the
// setting as it was and puts the stored shortcut back in the field.
void ShortcutRecorderView::recorded(const QKeySequence &sequence)
{
    if (m_updating || !m_settings)
        return;
    if (sequence.isEmpty()) {
        // During a recording, an empty sequence is only the edit starting afresh.
        if (m_recording)
            return;
        // The clear button: no shortcut, stored as such so the default does not come back.
        m_updating = true;
        m_settings->setValue(m_settingKey, QString());
        m_updating = false;
        return;
    }
    const QKeySequence first(sequence[0]);
    m_recording = false;
    // Shift+A, for instance, is dropped here without a message, whereas Ctrl+A goes on to the
    // search for other uses.
    if (!isAcceptable(first)) {
        showStored();
        return;
    }
    // The field is put back before the alert opens, so the refused combination is not left showing
    // behind it.
    if (const std::optional<QString> use = otherUse(first, *m_settings, m_settingKey)) {
        showStored();
        //% "Shortcut already in use"
        const QString title = qtTrId("ShortcutRecorderView_in_use_title");
        //% "%1 is already the shortcut for %2. Choose another combination."
        const QString message = qtTrId("ShortcutRecorderView_in_use_message")
                                    .arg(first.toString(QKeySequence::NativeText), *use);
        AlertSheet::showAlert(this, title, message);
        return;
    }
    // Covers both calls below, since the edit's signal and the settings' valueChanged would each
    // lead back into this class.
    m_updating = true;
    // One key is a whole shortcut: setting it ends the recording.
    setKeySequence(first);
    // Portable text is the form sequenceFromSetting reads back; native text serves for display
    // only.
    m_settings->setValue(m_settingKey, first.toString(QKeySequence::PortableText));
    m_updating = false;
}
