#pragma once

#include "Persistence/FetchedResultsSectionModel.h"
#include "Persistence/ManagedObjectContext.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class Issue;

// The rows of an outline of issues: one section row per group of the fetch (the value at
// the section key path), the fetched issues of each in fetch order below it, and below
// every issue its subtasks, when a subtask request is given (the subtasks of every issue
// the outline may show, in one fetch, so that showing thousands of issues reads their
// subtasks once rather than once per issue). The rows follow the context's changes.
class IssueOutlineModel final : public FetchedResultsSectionModel
{
    Q_OBJECT

public:
    IssueOutlineModel(ManagedObjectContext *context, FetchRequest request, QString sectionKeyPath,
        std::optional<FetchRequest> subtaskRequest = std::nullopt, QObject *parent = nullptr);

    // The issue of an issue or subtask row; null for a section row.
    Issue *issueAt(const QModelIndex &index) const;
    bool isSection(const QModelIndex &index) const { return index.isValid() && !index.parent().isValid(); }
    // The section a row stands in (the section row itself for one), or -1.
    int sectionOf(const QModelIndex &index) const;
    QList<Issue *> issuesInSection(int section) const;
    // Reads the rows anew and brings the shown ones to them, without a reset; the first
    // time (nothing read yet) with one.
    PersistenceResult<void> performFetchKeepingRows();
    // The issues of the sections, subtasks below them left out.
    int numberOfObjects() const;
    // Sections shown even when no fetched object falls in them (a board's sprints, to take
    // drops): names read each time the rows are built, decimal ids, placed in descending
    // order as the sprint grouping places them, before the section without a name. The
    // rows are built again when objects of the entities change.
    void setSectionsShownEmpty(std::function<QStringList()> names, QSet<QString> entities);

protected:
    PersistenceResult<QList<Entry>> buildContent() override;
    QSet<QString> relevantEntities() const override;

private:
    void addSectionsShownEmpty(QList<Entry> &sections) const;

    std::optional<FetchRequest> m_subtaskRequest;
    std::function<QStringList()> m_sectionsShownEmpty;
    QSet<QString> m_sectionsShownEmptyEntities;
};
