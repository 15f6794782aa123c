/*
 * Turns a step or a page count into the synchronizing state that the central view shows: a value,
 * a maximum and a text. No position is kept between calls; each state is worked out from the
 * arguments alone. Board values come from the step's enumerator number, so the enumeration,
 * allSyncOperations() and next() have to agree on the order. Projects and issue lists use small
 * scales of their own, written out by hand.
 */
#include "Modules/MainView/MainViewProgress.h"

#include "Support/DataKitStrings.h"

namespace {
MainViewViewState progress(double current, double max, const QString &message)
{
    return MainViewViewState::synchronizing(0, current, max, message);
}

// No following step means the chain is done, and the text is then empty.
QString textOf(std::optional<MainViewSyncOperation> step)
{
    return step ? MainViewProgress::progressText(*step) : QString();
}
} // namespace

QList<MainViewSyncOperation> MainViewProgress::allSyncOperations()
{
    using S = SyncOperation;
    // The size of this list is the maximum of the board states and of the three starts, so a new
    // step must be added here as well as to the enumeration.
    return { S::boardConfiguration, S::boardProjects, S::permissions, S::boardEpics, S::boardSprints, S::board,
        S::backlog, S::issues, S::createMeta };
}

std::optional<MainViewSyncOperation> MainViewProgress::next(SyncOperation step, SyncTarget target)
{
    using S = SyncOperation;
    // The project chain runs in a different order from the enumeration, so its successors are
    // spelled out.
    if (target == SyncTarget::project) {
        switch (step) {
        case S::issues:
            return S::permissions;
        case S::permissions:
            return S::createMeta;
        default:
            return std::nullopt;
        }
    }
    if (step == S::createMeta)
        return std::nullopt;
    // Relies on consecutive enumerators in the order of allSyncOperations(): backlog plus one is
    // issues. createMeta has to stay last, or the check above no longer keeps the cast within the
    // enumeration.
    return S(int(step) + 1);
}

QString MainViewProgress::progressText(SyncOperation step)
{
    using S = SyncOperation;
    switch (step) {
    case S::boardConfiguration:
        //% "Fetching the board's configuration"
        return DataKitStrings::localized(
            QT_TRID_NOOP("MainViewViewController_operation_boardConfiguration"), "Fetching the board's configuration");
    case S::boardProjects:
        //% "Fetching the board's projects"
        return DataKitStrings::localized(
            QT_TRID_NOOP("MainViewViewController_operation_boardProjects"), "Fetching the board's projects");
    case S::permissions:
        //% "Fetching your permissions"
        return DataKitStrings::localized(
            QT_TRID_NOOP("MainViewViewController_operation_permisions"), "Fetching your permissions");
    case S::boardEpics:
        //% "Fetching the epics"
        return DataKitStrings::localized(QT_TRID_NOOP("MainViewViewController_operation_boardEpics"), "Fetching the epics");
    case S::boardSprints:
        //% "Fetching the sprints"
        return DataKitStrings::localized(
            QT_TRID_NOOP("MainViewViewController_operation_boardSprints"), "Fetching the sprints");
    case S::board:
        //% "Fetching the board's columns"
        return DataKitStrings::localized(QT_TRID_NOOP("MainViewViewController_operation_board"), "Fetching the board's columns");
    case S::backlog:
        //% "Fetching the backlog"
        return DataKitStrings::localized(QT_TRID_NOOP("MainViewViewController_operation_backlog"), "Fetching the backlog");
    case S::issues:
        //% "Fetching the issues"
        return DataKitStrings::localized(QT_TRID_NOOP("MainViewViewController_operation_issues"), "Fetching the issues");
    case S::createMeta:
        //% "Fetching the fields of new issues"
        return DataKitStrings::localized(
            QT_TRID_NOOP("MainViewViewController_operation_createMeta"), "Fetching the fields of new issues");
    }
    // Reached only by a value outside the steps listed above.
    return QString();
}

MainViewViewState MainViewProgress::fullBoardStarted()
{
    return progress(0, allSyncOperations().size(), progressText(SyncOperation::boardConfiguration));
}

MainViewViewState MainViewProgress::fullProjectStarted()
{
    // The later project states count to 3 instead; at value 0 the change of scale doesn't move the
    // bar.
    return progress(0, allSyncOperations().size(), progressText(SyncOperation::issues));
}

MainViewViewState MainViewProgress::issueListStarted()
{
    return progress(0, allSyncOperations().size(), progressText(SyncOperation::issues));
}

MainViewViewState MainViewProgress::fullBoardIssues(qint64 done, qint64 total)
{
    // The finished steps plus the finished part of this one: with issues as number 7, counted from
    // 0, 50 of 200 issues give 7.25 of 9.
    return progress(rawValue(SyncOperation::issues) + fraction(done, total), allSyncOperations().size(),
        progressText(SyncOperation::issues));
}

MainViewViewState MainViewProgress::fullBoardStepFinished(SyncOperation step)
{
    // The number counts from 0, hence the plus one: a finished backlog (6) shows 7 of 9 with the
    // text for issues, a finished createMeta (8) shows 9 of 9 with no text.
    return progress(rawValue(step) + 1, allSyncOperations().size(), textOf(next(step, SyncTarget::board)));
}

MainViewViewState MainViewProgress::fullProjectIssues(qint64 done, qint64 total)
{
    // Issues are a project's first step, so no finished steps are added: 30 of 120 give 0.25 of 3.
    return progress(fraction(done, total), 3, progressText(SyncOperation::issues));
}

MainViewViewState MainViewProgress::fullProjectStepFinished(SyncOperation step)
{
    using S = SyncOperation;
    // The enumerator numbers follow the board chain and can't be used here. A step foreign to the
    // project chain gives 0 and an empty text.
    const double current = step == S::issues ? 1 : step == S::permissions ? 2 : step == S::createMeta ? 3 : 0;
    return progress(current, 3, textOf(next(step, SyncTarget::project)));
}

MainViewViewState MainViewProgress::issueListIssues(qint64 done, qint64 total)
{
    return progress(fraction(done, total), 1, progressText(SyncOperation::issues));
}

MainViewViewState MainViewProgress::issueListStepFinished(SyncOperation step)
{
    // Nothing follows the single step of a list, so the text is empty.
    return progress(step == SyncOperation::issues ? 1 : 0, 1, QString());
}

double MainViewProgress::fraction(qint64 done, qint64 total)
{
    if (total <= 0)
        return 0;
    // Converted before dividing: whole-number division would stay at 0 until the last issue had
    // arrived.
    return double(done) / double(total);
}
