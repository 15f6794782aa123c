#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What a launch of the program asks for: files to attach to a new issue, a new-issue
// window ("--new-issue"), the Smartbar ("--smartbar"). A launch that asks for none of them
// means "show yourself" (reopen).
struct LaunchArguments
{
    QList<QUrl> files;
    bool newIssue = false;
    bool smartbar = false;

    bool isEmpty() const { return files.isEmpty() && !newIssue && !smartbar; }
    bool operator==(const LaunchArguments &other) const = default;

    // From the program's arguments without the program's name (Qt's own options already
    // taken out). Paths are made absolute against `workingDirectory`; "file:" URLs are
    // taken as they are; other URLs and unknown options are ignored; "--" ends the options.
    static LaunchArguments parse(const QStringList &arguments, const QString &workingDirectory);

    // The form handed from one running program to another: one JSON object. Decoding takes
    // only local file URLs and the two flags; anything malformed gives none.
    QByteArray encode() const;
    static std::optional<LaunchArguments> decode(const QByteArray &data);
};
