#pragma once

#include "Model/BoardBase.h"
#include "Model/ImportError.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class Sprint;

// An agile board, identified by its Jira board id.
class Board : public BoardBase
{
public:
    using BoardBase::BoardBase;

    // One element of the board list's "views": "id" (number) and "name" (text) are
    // required (parsing error, nothing inserted). Never looks for a stored board.
    static ImportResult<Board *> create(const QJsonObject &dictionary, ManagedObjectContext &context);
    static Board *create(const QString &name, qint64 id, ManagedObjectContext &context);

    static ImportResult<Board *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<Board *> findOrCreate(qint64 id, bool isLeaf, ManagedObjectContext &in);
    static ImportResult<QList<Board *>> findAll(ManagedObjectContext &in);
    static ImportResult<QList<Board *>> findAllWith(const QString &locationKey, ManagedObjectContext &in);
    // The boards whose filter query names the project key as a whole word, ignoring case:
    // "project = K", "project=K", "project in (A, K)" and a query ending in the key all
    // count; "project = KX" and "XK," do not.
    static ImportResult<QList<Board *>> findAllWithFilterQueryIncluding(const QString &projectKey,
                                                                        ManagedObjectContext &in);
    static ImportResult<QList<Board *>> findAllWithoutSidebarTreeNode(ManagedObjectContext &in);

    // Ids of the issues in any of the board's columns, and of its backlog issues; empty
    // when none is stored.
    ImportResult<QList<qint64>> allKanbanIssueIds(ManagedObjectContext &in) const;
    ImportResult<QList<qint64>> allBacklogIssueIds(ManagedObjectContext &in) const;

    QList<Sprint *> sprintsAsArray() const;
    // The sprints whose state is exactly "active" or "future".
    QList<Sprint *> activeAndFutureSprints() const;
    bool hasBeenFullySyncedOnce() const { return lastFullSync() != 0; }
    bool isBacklogEnabled() const;
    bool isSprintEnabled() const;
    bool hasPermissionToCreateIssues() const;

    // Keeps the board's one sprint capability in step with the board data answer: enabled
    // (not toggleable) while the board sends sprint data, switched off once it stops, and
    // never more than one. Repeated fetches therefore never pile up capabilities.
    void updateSprintCapability(bool hasSprintsData, ManagedObjectContext &context);

private:
    bool isCapabilityEnabled(const QString &name) const;
};
