/*
 * Loads canned answer bodies from a resource folder and converts their descriptions to and from
 * JSON. A description read from JSON becomes a name and a known extension; the name is checked
 * only when the bytes are requested, and the folder is worked out anew for each call that does not
 * pass one.
 */
#include "Testing/File.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QSettings>

QString rawValue(File::Extension extension)
{
    switch (extension) {
    case File::Extension::json:
        return QStringLiteral("json");
    case File::Extension::jpg:
        return QStringLiteral("jpg");
    case File::Extension::png:
        return QStringLiteral("png");
    case File::Extension::xml:
        return QStringLiteral("xml");
    }
    return {};
}

std::optional<File::Extension> fileExtensionFromRawValue(const QString &text)
{
    // Compares against rawValue(), so reading and writing share one spelling. The match is
    // case-sensitive: "png" is found, "PNG" is not. A new extension must be added to this list
    // too, or its text will not be recognised.
    for (File::Extension extension :
         {File::Extension::json, File::Extension::jpg, File::Extension::xml, File::Extension::png}) {
        if (text == rawValue(extension))
            return extension;
    }
    return std::nullopt;
}

QString File::resourceFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("ZUVO_MOCK_RESOURCES");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // A default-constructed QSettings finds its storage through the organization and application
    // names set on QCoreApplication, so those must be set before this runs.
    const QString fromSettings =
        QSettings().value(QStringLiteral("UserDefaultKeys.URLSessionMock.resourceFolder")).toString();
    if (!fromSettings.isEmpty())
        return fromSettings;
    // applicationDirPath() needs an existing QCoreApplication.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
}

std::optional<QByteArray> File::data() const
{
    return data(resourceFolder());
}

std::optional<QByteArray> File::data(const QString &folder) const
{
    // The name comes from the environment: it may only name a file of the folder itself.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String(".."))
        || name.contains(QChar(0)) || folder.isEmpty())
        return std::nullopt;
    // The name "issue" with the json extension opens "issue.json" in the folder.
    QFile file(QDir(folder).filePath(name + u'.' + rawValue(extension)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty file gives an empty byte array, which is distinct from the none of a failed open.
    return file.readAll();
}

QJsonObject File::toJSONObject() const
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("extension"), rawValue(extension)}};
}

std::optional<File> File::fromJSONValue(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue extension = object.value(QStringLiteral("extension"));
    // Checked before conversion because toString() would turn a number or a missing member into an
    // empty text.
    if (!name.isString() || !extension.isString())
        return std::nullopt;
    const auto parsed = fileExtensionFromRawValue(extension.toString());
    if (!parsed)
        return std::nullopt;
    return File(name.toString(), *parsed);
}
