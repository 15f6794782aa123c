#pragma once

#include "Modules/Search/SearchProtocols.h"

class Predicate;

// The search's reads and marks in the store, all on the main context. The flags it sets
// are saved on the context's next turn, so that a search writes once.
class SearchLocalDataManager final : public SearchLocalDataManagerInputProtocol
{
public:
    // The store's local search: epic name, summary, key and assignee name, without regard
    // to case and accents.
    static QString textSearchFormat();

    ~SearchLocalDataManager() override;

    void clearPreviousSearch() override;
    std::optional<QList<Issue *>> search(const QString &text) override;
    std::optional<QList<Issue *>> search(const QString &query, User *currentUser) override;
    QList<Issue *> markRemoteResults(const QList<ObjectId> &issueIds) override;
    void deleteIssue(Issue *issue) override;

private:
    std::optional<QList<Issue *>> markLocalResults(const Predicate &predicate);
};
