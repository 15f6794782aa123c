/*
 * Turns a launch's command line into a request, and packs that request into JSON bytes for another
 * running program and back. parse() is lenient and skips what it does not understand, while
 * decode() is strict and gives nothing if one part is wrong. Both put file URLs through the same
 * check, so a list that parse() built passes decode() after encode().
 */
#include "Services/LaunchArguments.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString newIssueOption = QStringLiteral("--new-issue");
const QString smartbarOption = QStringLiteral("--smartbar");

// The last test turns away a URL such as "file:", which has the right scheme but names no path.
bool isLocalFileURL(const QUrl &url)
{
    return url.isValid() && url.isLocalFile() && !url.toLocalFile().isEmpty();
}
} // namespace

LaunchArguments LaunchArguments::parse(const QStringList &arguments, const QString &workingDirectory)
{
    LaunchArguments parsed;
    bool optionsEnded = false;
    const QDir base(workingDirectory);
    for (const QString &argument : arguments) {
        // After "--" this block is skipped, so "-notes.txt" or even "--smartbar" is then taken as
        // a file name.
        if (!optionsEnded) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
                continue;
            }
            if (argument == newIssueOption) {
                parsed.newIssue = true;
                continue;
            }
            if (argument == smartbarOption) {
                parsed.smartbar = true;
                continue;
            }
            if (argument.startsWith(QLatin1Char('-')))
                continue;
        }
        if (argument.isEmpty())
            continue;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            // Strict mode makes a badly encoded URL invalid instead of repairing it, and the check
            // below then drops it.
            const QUrl url(argument, QUrl::StrictMode);
            if (isLocalFileURL(url))
                parsed.files.append(url);
            continue;
        }
        // Anything else with a scheme ("https://...") is not a file.
        if (QUrl(argument).scheme().size() > 1)
            continue;
        parsed.files.append(QUrl::fromLocalFile(QDir::cleanPath(base.absoluteFilePath(argument))));
    }
    return parsed;
}

QByteArray LaunchArguments::encode() const
{
    QJsonArray fileList;
    // Full encoding writes a space as "%20", which the strict parsing in decode() needs.
    for (const QUrl &file : files)
        fileList.append(file.toString(QUrl::FullyEncoded));
    const QJsonObject object{{QStringLiteral("files"), fileList},
                             {QStringLiteral("newIssue"), newIssue},
                             {QStringLiteral("smartbar"), smartbar}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<LaunchArguments> LaunchArguments::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue fileList = object.value(QLatin1String("files"));
    const QJsonValue newIssue = object.value(QLatin1String("newIssue"));
    const QJsonValue smartbar = object.value(QLatin1String("smartbar"));
    // A missing key gives an undefined value, which fails these type tests, so all three keys are
    // required. Extra keys are ignored.
    if (!fileList.isArray() || !newIssue.isBool() || !smartbar.isBool())
        return std::nullopt;
    LaunchArguments decoded;
    decoded.newIssue = newIssue.toBool();
    decoded.smartbar = smartbar.toBool();
    for (const QJsonValue &entry : fileList.toArray()) {
        if (!entry.isString())
            return std::nullopt;
        const QUrl url(entry.toString(), QUrl::StrictMode);
        if (!isLocalFileURL(url))
            return std::nullopt;
        decoded.files.append(url);
    }
    return decoded;
}
