#pragma once

#include <QKeySequence>
#include <QKeySequenceEdit>
#include <QPointer>

class Settings;

// Records one global shortcut into its setting: once bound to the settings, it shows the
// key sequence stored under its key (or the registered default), and a recorded or cleared
// one is stored there at once in portable form. Only combinations with Ctrl, Alt or Meta, or a function key, are taken, so
// that a shortcut never swallows plain typing; Escape gives up the recording.
class ShortcutRecorderView final : public QKeySequenceEdit
{
    Q_OBJECT

public:
    explicit ShortcutRecorderView(QString settingKey, QWidget *parent = nullptr);

    void bind(Settings &settings);

    const QString &settingKey() const { return m_settingKey; }
    // Whether a recorded sequence may become a global shortcut.
    static bool isAcceptable(const QKeySequence &sequence);
    static QKeySequence sequenceFromSetting(const QVariant &value);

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
