#pragma once

// What the issue's import, finders and derived values (declared in Issue.h) name.

#include "Model/CloudPrefix.h"
#include "Model/ImportError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <optional>

class Column;
class CustomField;
class Issue;
class ZuvoComment;

// The ids of the issues, comments, work logs, attachments and links that the issues of an
// answer name, each kind fetched at once by the import.
struct AnswerIds
{
    QList<qint64> issues;
    QList<qint64> comments;
    QList<qint64> worklogs;
    QList<qint64> attachments;
    QList<qint64> links;
};

template <>
Issue *CloudPrefix<Issue>::updateWithLightDictionary(const QJsonObject &dictionary,
                                                     ManagedObjectContext &context) const;
template <>
Issue *ServerPrefix<Issue>::updateWithLightDictionary(const QJsonObject &dictionary,
                                                      ManagedObjectContext &context) const;
