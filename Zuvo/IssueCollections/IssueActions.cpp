/*
 * Holds the steps that several screens share when they act on issues: filtering a selection,
 * wording the delete question, removing an issue from the store, and finding what a move or a rank
 * needs. The functions keep no state between calls and take the store context as an argument.
 * Lookups answer with null or none, and the caller then pairs that with sprintNotFound() or
 * rankKeyNotDefined().
 */
#include "IssueCollections/IssueActions.h"

#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Support/DataKitStrings.h"

#include <QRegularExpression>
#include <QStringList>

namespace IssueActions {

bool isUsable(const Issue *issue)
{
    // Null is ruled out first, so a list with null entries can go through chosen() with this
    // default test.
    return issue && !issue->isBeingCreated() && !issue->isDeleted();
}

QList<Issue *> chosen(const QList<Issue *> &issues, const std::function<bool(const Issue *)> &accepts)
{
    QList<Issue *> kept;
    for (Issue *issue : issues) {
        // Duplicates are found by pointer, with a search of the kept list for each accepted issue,
        // so the cost grows with the square of a large selection.
        if (accepts(issue) && !kept.contains(issue))
            kept.append(issue);
    }
    return kept;
}

QString deleteConfirmationText(const QList<Issue *> &issues, bool namingSubtasks)
{
    QStringList keys;
    for (const Issue *issue : issues) {
        // An issue without a key adds no blank line.
        if (!issue->key().isEmpty())
            keys.append(issue->key());
    }
    const QString text = keys.join(QLatin1Char('\n'));
    if (!namingSubtasks)
        return text;
    // The server deletes an issue's subtasks with it; the question says so.
    //% "Their subtasks are deleted too."
    const QString subtasks
        = DataKitStrings::localized(QT_TRID_NOOP("Delete_issue_alert_subtasks"), "Their subtasks are deleted too.");
    return text + QStringLiteral("\n\n") + subtasks;
}

void removeDeletedIssue(ManagedObjectContext *context, Issue *issue)
{
    // A second report of the same deletion ends here, so the issue is not deleted twice.
    if (!context || !issue || issue->isDeleted())
        return;
    context->deleteObject(issue);
    saveContextLater(context);
}

Sprint *sprint(qint64 sprintId, ManagedObjectContext *context)
{
    // A missing context becomes a successful result holding null, so the return below serves it
    // too. A failed lookup also gives null, and its error is not passed on.
    const auto found = context ? Sprint::find(sprintId, *context) : ImportResult<Sprint *>(nullptr);
    return found ? found.value() : nullptr;
}

ZuvoDataKitError sprintNotFound()
{
    //% "The sprint could not be found. Refresh the backlog and try again."
    return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
        DataKitStrings::localized(QT_TRID_NOOP("BacklogInteractor_move_to_sprint_error_sprint_not_found"),
            "The sprint could not be found. Refresh the backlog and try again."));
}

std::optional<qint64> rankCustomFieldId(const std::optional<QString> &rankCustomFieldKey)
{
    if (!rankCustomFieldKey)
        return std::nullopt;
    // Empty pieces are dropped, so "customfield_10019" splits into "customfield" and "10019", and
    // a key of nothing but underscores leaves no piece.
    const QStringList pieces = rankCustomFieldKey->split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    // toLongLong() would also take a sign, as in "-5"; the pattern admits digits only.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+$"));
    if (!decimal.match(pieces.last()).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 id = pieces.last().toLongLong(&ok);
    // A run of digits too large for 64 bits fails the conversion and gives none.
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

ZuvoDataKitError rankKeyNotDefined()
{
    return ZuvoDataKitError::custom(QStringLiteral("Ranking key is not defined"), QString());
}

} // namespace IssueActions
