#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QSettings;

// The user's settings: stored values over QSettings, with registered defaults behind them
// that live only in memory for the running process. A write goes to the file at once
// (there is no apply step) and only then is announced, so that whoever reacts reads the
// new value. Main thread only.
class Settings final : public QObject
{
    Q_OBJECT

public:
    // QSettings' own place for the organisation and application.
    explicit Settings(QObject *parent = nullptr);
    // Settings kept in one INI file (tests, and other places than the default).
    explicit Settings(const QString &iniFileName, QObject *parent = nullptr);
    ~Settings() override;

    // The program's settings; made on first use at QSettings' default place. The program
    // may put others in its place first (setStandard), as its tests do.
    static Settings &standard();
    static void setStandard(std::shared_ptr<Settings> settings);

    // Adds defaults to those registered earlier (a later value of a key replaces an earlier
    // one). They answer for keys that hold no stored value.
    void registerDefaults(const QVariantMap &defaults);

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant value(const QString &key) const;
    // The registered default alone (an invalid QVariant when none is registered), for a
    // stored value that cannot be read.
    QVariant defaultValue(const QString &key) const { return m_defaults.value(key); }
    // Whether a value is stored under the key (registered defaults do not count).
    bool contains(const QString &key) const;
    // A Boolean only when the value is one: a bool, or the text "true" or "false" as a file
    // of settings keeps bools. Anything else, or nothing, gives none.
    std::optional<bool> boolValue(const QString &key) const;
    QString stringValue(const QString &key) const;

    // Stores the value and writes the file; false (and logged) when the file could not be
    // written. valueChanged follows a successful write.
    bool setValue(const QString &key, const QVariant &value);
    bool setBool(const QString &key, bool value) { return setValue(key, value); }
    bool remove(const QString &key);

    QString fileName() const;

signals:
    // After the value was written; `value` is what value(key) now answers.
    void valueChanged(const QString &key, const QVariant &value);

private:
    bool writeOut(const QString &key);

    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_defaults;
};
