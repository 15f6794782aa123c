#pragma once

#include "Modules/MainView/MainViewViewState.h"
#include "Operations/SyncSteps.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The progress a first synchronisation shows, step by step. A full board synchronisation
// counts its nine steps; a full project one its three (issues, permissions, create
// metadata); an issue list its one. Every start shows 0 of 9. Once a step has finished the
// text names the step that follows it; while issues are fetched page by page the value
// moves within the issue step.
class MainViewProgress
{
public:
    using SyncOperation = MainViewSyncOperation;
    enum class SyncTarget { board, project };

    // The nine steps in their order.
    static QList<SyncOperation> allSyncOperations();
    static int rawValue(SyncOperation step) { return int(step); }
    // The step that follows in the full chain of the target; none after the last step and
    // for a step that is not part of that chain.
    static std::optional<SyncOperation> next(SyncOperation step, SyncTarget target);

    // The localized text of a step.
    static QString progressText(SyncOperation step);

    static MainViewViewState fullBoardStarted();
    static MainViewViewState fullProjectStarted();
    static MainViewViewState issueListStarted();

    static MainViewViewState fullBoardIssues(qint64 done, qint64 total);
    static MainViewViewState fullBoardStepFinished(SyncOperation step);
    static MainViewViewState fullProjectIssues(qint64 done, qint64 total);
    static MainViewViewState fullProjectStepFinished(SyncOperation step);
    static MainViewViewState issueListIssues(qint64 done, qint64 total);
    static MainViewViewState issueListStepFinished(SyncOperation step);

    // done / total in floating point; 0 while the total is not known (0 or less).
    static double fraction(qint64 done, qint64 total);
};
