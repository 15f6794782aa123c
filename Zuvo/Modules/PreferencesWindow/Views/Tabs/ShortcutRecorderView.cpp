#include "Modules/PreferencesWindow/Views/Tabs/ShortcutRecorderView.h"

#include "Services/Settings.h"

#include <QKeyEvent>

ShortcutRecorderView::ShortcutRecorderView(QString settingKey, QWidget *parent)
    : QKeySequenceEdit(parent), m_settingKey(std::move(settingKey))
{
    setClearButtonEnabled(true);
    setFixedWidth(190);
    setMinimumHeight(20);
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, &ShortcutRecorderView::recorded);
}

void ShortcutRecorderView::bind(Settings &settings)
{
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = &settings;
    showStored();
    connect(&settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == m_settingKey && !m_updating)
            showStored();
    });
}

QKeySequence ShortcutRecorderView::sequenceFromSetting(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return {};
    const QKeySequence sequence = QKeySequence::fromString(value.toString(), QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        return {};
    return QKeySequence(sequence[0]);
}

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
    m_recording = true;
    QKeySequenceEdit::keyPressEvent(event);
    // The edit would wait a second for more keys; one key is a whole shortcut.
    const int key = event->key();
    const bool modifierOnly =
        key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta;
    if (!modifierOnly && !keySequence().isEmpty())
        recorded(keySequence());
}

void ShortcutRecorderView::focusOutEvent(QFocusEvent *event)
{
    QKeySequenceEdit::focusOutEvent(event);
    // A recording given up half-way shows what is stored.
    if (m_recording) {
        m_recording = false;
        showStored();
    }
}

void ShortcutRecorderView::showStored()
{
    m_updating = true;
    setKeySequence(m_settings ? sequenceFromSetting(m_settings->value(m_settingKey)) : QKeySequence());
    m_updating = false;
}

void ShortcutRecorderView::recorded(const QKeySequence &sequence)
{
    if (m_updating || !m_settings)
        return;
    if (sequence.isEmpty()) {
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
    if (!isAcceptable(first)) {
        showStored();
        return;
    }
    m_updating = true;
    // One key is a whole shortcut: setting it ends the recording.
    setKeySequence(first);
    m_settings->setValue(m_settingKey, first.toString(QKeySequence::PortableText));
    m_updating = false;
}
