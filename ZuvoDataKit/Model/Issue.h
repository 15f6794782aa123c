#pragma once

#include "Model/IssueBase.h"

#include "Model/IssueImportTypes.h"

class Issue : public IssueBase
{
public:
    using IssueBase::IssueBase;

    // --- import, finders and derived values (begin) ---
    CloudPrefix<Issue> cloud() { return CloudPrefix<Issue>(this); }
    ServerPrefix<Issue> server() { return ServerPrefix<Issue>(this); }

    // Imports the "issues" of a search answer in their order: each issue is found by id
    // or made, then refreshed from its object. The keys name the sprint and rank fields of
    // the answer's "schema" (null when it has none). A store error stops the import.
    // `read`, when given, holds readAnswer(issueArray), read beforehand.
    static ImportResult<QList<Issue *>> parseDetailedJSON(const QJsonArray &issueArray,
                                                          const QString &sprintCustomFieldKey,
                                                          const QString &rankCustomFieldKey,
                                                          ManagedObjectContext &context,
                                                          const AnswerReading *read = nullptr);
    // What the issues of a search answer say without the store, read from the answer alone:
    // the thread that decoded the answer can read it while the store imports another.
    static AnswerReading readAnswer(const QJsonArray &issueArray);
    // The ids readAnswer() gives, of an answer whose issues' own values are read (`own`,
    // element by element), or read here.
    static AnswerIds idsNamedBy(const QJsonArray &issueArray, const QList<IssueOwnValues> &own);
    // Replaces rather than merges: a missing value clears its attribute, a missing array
    // empties its relationship, and the issue's transitions are made anew. `own`, when
    // given, holds IssueOwnValues::read(issueDictionary), read beforehand.
    ImportResult<Issue *> updateWithDetailedDictionary(const QJsonObject &issueDictionary,
                                                       const QString &sprintCustomFieldKey,
                                                       const QString &rankCustomFieldKey,
                                                       ManagedObjectContext &context,
                                                       const IssueOwnValues *own = nullptr);

    // The lastSync an import sets now: seconds since 2001-01-01 00:00 UTC.
    static double syncTimeNow();

    // A new issue with only its id (or key) set, not being created.
    static Issue *create(qint64 id, ManagedObjectContext &context);
    static Issue *create(const QString &key, ManagedObjectContext &context);
    // The issue of a short issue object (a subtask, a parent, the far end of a link): the
    // stored issue with its id, unchanged, or a new one with id, key, summary, and the
    // issue type and status when those are stored (none is made). "id" (a decimal text),
    // "key" and "fields" → "summary" are required; a parsing error inserts nothing.
    static ImportResult<Issue *> createFromSubtaskDictionary(const QJsonObject &subtaskDictionary,
                                                             ManagedObjectContext &context);
    // The issue of a flat cloud object, the stored one with its id or a new one, added to
    // the column when one is given; a parsing error ("id", "key" or "summary" missing)
    // inserts nothing.
    static ImportResult<Issue *> createFromCloudDictionary(const QJsonObject &cloudDictionary, Column *column,
                                                           ManagedObjectContext &context);
    // Id, key and status only.
    ImportResult<Issue *> updateLightlyWithDetailedDictionary(const QJsonObject &issueDictionary,
                                                              ManagedObjectContext &context);

    static ImportResult<Issue *> find(qint64 id, ManagedObjectContext &in);
    // Empty when no issue has one of the ids.
    static ImportResult<QList<Issue *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
    static ImportResult<Issue *> find(const QString &key, ManagedObjectContext &in, bool caseInsensitive);
    static ImportResult<Issue *> findOrCreate(qint64 id, ManagedObjectContext &in);
    static ImportResult<Issue *> findOrCreate(const QString &key, ManagedObjectContext &in);
    // Deletes every issue from the context, one by one; a failed fetch deletes nothing.
    static void deleteAll(ManagedObjectContext &context);

    // The issue's page on the site: protocol, host name, "/browse/" and the key.
    std::optional<QUrl> linkToWebsiteURL(const QString &protocol, const QString &hostname) const;
    QString joinedComponents(const QString &separator) const;
    QString joinedFixVersions(const QString &separator) const;
    QString joinedAffectedVersions(const QString &separator) const;
    // By id, ascending.
    QList<ZuvoComment *> sortedComments() const;
    // The fields of the issue's edit and create screens; none without an issue type, a
    // project or a context, or when no field matches.
    std::optional<QList<CustomField *>> editMetas() const;
    std::optional<QList<CustomField *>> createMetas() const;
    std::optional<QList<CustomField *>> nonSystemEditMetas() const; // sorted by name
    std::optional<QList<CustomField *>> requiredEditMetas() const;  // sorted by name
    // --- import, finders and derived values (end) ---
};
