/*
 * Layers stored values over in-memory defaults and announces each successful write. Reads go
 * through value(), which the typed getters then check by type without converting. setValue and
 * remove both end in writeOut, which syncs the file before it emits valueChanged.
 */
#include "Services/Settings.h"

#include "Services/LogCategories.h"

#include <QSettings>

namespace {
std::shared_ptr<Settings> &standardSettings()
{
    static std::shared_ptr<Settings> settings;
    return settings;
}
} // namespace

Settings::Settings(QObject *parent) : QObject(parent), m_settings(std::make_unique<QSettings>()) {}

Settings::Settings(const QString &iniFileName, QObject *parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(iniFileName, QSettings::IniFormat))
{
}

Settings::~Settings() = default;

Settings &Settings::standard()
{
    std::shared_ptr<Settings> &settings = standardSettings();
    // Also runs after setStandard was given null, so the next call makes fresh settings.
    if (!settings)
        settings = std::make_shared<Settings>();
    return *settings;
}

void Settings::setStandard(std::shared_ptr<Settings> settings)
{
    // Drops the holder's share of the earlier settings; a reference got from standard() stays
    // valid only while someone else still owns that object.
    standardSettings() = std::move(settings);
}

void Settings::registerDefaults(const QVariantMap &defaults)
{
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_defaults.insert(it.key(), it.value());
}

QVariant Settings::value(const QString &key) const
{
    // Presence is asked for separately, so a stored value wins over the default even when it is
    // empty.
    if (m_settings->contains(key))
        return m_settings->value(key);
    return m_defaults.value(key);
}

bool Settings::contains(const QString &key) const
{
    return m_settings->contains(key);
}

std::optional<bool> Settings::boolValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        // The match is exact: "True", "1" or a stored number gives none, not false.
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

QString Settings::stringValue(const QString &key) const
{
    const QVariant stored = value(key);
    // A value of another type, such as a number, gives a null string just as a missing one does.
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

bool Settings::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    return writeOut(key);
}

bool Settings::remove(const QString &key)
{
    m_settings->remove(key);
    return writeOut(key);
}

QString Settings::fileName() const
{
    return m_settings->fileName();
}

bool Settings::writeOut(const QString &key)
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        qCWarning(lcApp) << "The setting" << key << "could not be written to" << m_settings->fileName();
        return false;
    }
    // Read back through value(), so after a remove the signal carries the registered default, or
    // an invalid QVariant without one.
    emit valueChanged(key, value(key));
    return true;
}
