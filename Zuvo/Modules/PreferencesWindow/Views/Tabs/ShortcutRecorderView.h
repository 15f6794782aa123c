#pragma once

#include <QKeySequence>
#include <QKeySequenceEdit>
#include <QPointer>

#include <optional>

class Settings;

// Records one global shortcut into its setting: once bound to the settings, it shows the
// key sequence in force for its key (see sequenceFromSetting), and a recorded or cleared
// one is stored there at once in portable form. Only combinations with Ctrl, Alt or Meta,
// or a function key, are taken, so that a shortcut never swallows plain typing; one that
// is already the other global shortcut or a menu item's is refused with a message, since
// the two would cancel each other out. Escape gives up the recording.
class ShortcutRecorderView final : public QKeySequenceEdit
{
    Q_OBJECT

public:
    explicit ShortcutRecorderView(QString settingKey, QWidget *parent = nullptr);

    void bind(Settings &settings);
    // Names the recorder, the field in it that takes the focus and its clear button after
    // the label beside it ("New issue window" for "New issue window:").
    void setLabel(const QString &labelText);

    const QString &settingKey() const { return m_settingKey; }
    // Whether a recorded sequence may become a global shortcut.
    static bool isAcceptable(const QKeySequence &sequence);
    // The one key combination that a stored value holds; empty for anything else.
    static QKeySequence sequenceFromSetting(const QVariant &value);
    // The sequence in force for a shortcut setting: the stored one; none when the stored
    // text is empty (the user cleared it); the registered default when nothing is stored or
    // what is stored cannot be read or could not be recorded.
    static QKeySequence sequenceFromSetting(const Settings &settings, const QString &key);
    // What else the sequence is the shortcut of, in words ("the Smartbar", "the menu item
    // “Quit Zuvo”"); none when it is free. The setting key's own use does not count.
    static std::optional<QString> otherUse(const QKeySequence &sequence, const Settings &settings,
                                           const QString &settingKey);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void recorded(const QKeySequence &sequence);
    void showStored();

    QPointer<Settings> m_settings;
    QString m_settingKey;
    bool m_updating = false;
    // Between the first key press of a recording and its end: the edit empties itself when a
    // recording starts, which is not the clear button.
    bool m_recording = false;
};
