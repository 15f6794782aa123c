#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// A canned answer's body: a file of the test doubles' resource folder, named without its
// extension. A file object of the doubles' JSON form.
class File
{
public:
    enum class Extension { json, jpg, xml, png };

    File(QString name, Extension extension) : name(std::move(name)), extension(extension) {}

    QString name;
    Extension extension;

    // The file's bytes, read afresh on every call from resourceFolder() (see there); absent
    // when the name is unsafe, the file is missing or cannot be read.
    std::optional<QByteArray> data() const;
    std::optional<QByteArray> data(const QString &resourceFolder) const;

    // {"name": ..., "extension": "json" | "jpg" | "xml" | "png"}; decoding fails on a missing
    // member or another extension.
    QJsonObject toJSONObject() const;
    static std::optional<File> fromJSONValue(const QJsonValue &value);

    // The one folder canned bodies come from: the environment variable
    // "ZUVO_MOCK_RESOURCES", else the setting
    // "UserDefaultKeys.URLSessionMock.resourceFolder", else the folder "resources" beside
    // the program.
    static QString resourceFolder();

    bool operator==(const File &) const = default;
};

QString rawValue(File::Extension extension);
std::optional<File::Extension> fileExtensionFromRawValue(const QString &text);
