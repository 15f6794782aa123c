/*
 * Supplies the shared suggestion window and reads row figures off the list inside it. listMetrics
 * starts from shared(), so even a measuring call creates the window when there is none.
 */
#include "UI/SuggestionWindow.h"

#include "Support/DataKitStrings.h"
#include "UI/AutoDismissableWindow.h"

#include <QAbstractItemView>
#include <QPointer>

using namespace Qt::StringLiterals;

AutoDismissableWindow *SuggestionWindow::shared()
{
    // QPointer turns null when the window is destroyed, so the next call builds a fresh one
    // instead of returning a dangling pointer.
    static QPointer<AutoDismissableWindow> window;
    if (!window) {
        window = new AutoDismissableWindow();
        window->setObjectName(u"Windows.suggestions"_s);
        //% "Suggestions"
        window->setAccessibleName(
            DataKitStrings::localized(QT_TRID_NOOP("SuggestionWindow_accessibility_name"), "Suggestions"));
    }
    return window;
}

std::optional<QAbstractItemView *> SuggestionWindow::suggestionList(QWidget *content)
{
    if (!content)
        return std::nullopt;
    if (auto *view = qobject_cast<QAbstractItemView *>(content))
        return view;
    if (auto *view = content->findChild<QAbstractItemView *>())
        return view;
    return std::nullopt;
}

std::optional<SuggestionWindowGeometry::ListMetrics> SuggestionWindow::listMetrics()
{
    const auto list = suggestionList(shared()->contentWidget());
    if (!list || !(*list)->model())
        return std::nullopt;
    QAbstractItemView *view = *list;
    SuggestionWindowGeometry::ListMetrics metrics;
    metrics.rowCount = view->model()->rowCount(view->rootIndex());
    // Qt answers -1 for a row the model lacks, so a list of one row leaves rowHeight unset and the
    // default applies.
    if (const int rowHeight = view->sizeHintForRow(1); rowHeight > 0)
        metrics.rowHeight = rowHeight;
    return metrics;
}
