#pragma once

#include "Testing/JiraSite.h"
#include "Testing/JiraSiteState.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// A site's content written as JSON (the demo's "scripts/demo/site.json"), read into a
// state. Objects name each other the way a person would write them: statuses, priorities,
// issue types and resolutions by name (or id), people by key, projects by key, boards and
// sprints by id, issues by key. Dates are absolute ("2026-12-01T10:00:00.000+0100",
// "2026-12-01") or relative to the time the seed is read ("-14d", "-14d 10:07", "+5d",
// "-3h"), so that a seed stays recent. scripts/demo/README.md describes every member.
class JiraSiteSeed
{
public:
    JiraSiteState state;
    // The "demo" member: the site kind, address and person the demo signs in with.
    JiraSite::Kind kind = JiraSite::Kind::cloud;
    QString baseUrl = QStringLiteral("https://jira.invalid");
    QString signedInPerson;

    // None, with what is wrong in `problem`, when the text is no seed or names something
    // that is not there.
    static std::optional<JiraSiteSeed> read(
        const QByteArray &json, const QDateTime &now, const QTimeZone &zone, QString *problem);
    static std::optional<JiraSiteSeed> readFile(
        const QString &path, const QDateTime &now, const QTimeZone &zone, QString *problem);

    // A date of the seed's forms; invalid when the text is none of them.
    static QDateTime date(const QString &text, const QDateTime &now, const QTimeZone &zone);
};
