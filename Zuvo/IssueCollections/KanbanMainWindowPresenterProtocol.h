#pragma once

#include "Persistence/SortDescriptor.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Issue;
class QuickFiltersTitlebarPresenterProtocol;

// The main window presenter, as the board and its columns reach it.
class KanbanMainWindowPresenterProtocol
{
public:
    virtual ~KanbanMainWindowPresenterProtocol() = default;

    // The text of the window's search field; none without a quick filter title bar.
    virtual std::optional<QString> filterText() const = 0;
    // The sort descriptor of the window's sort menu choice; none without a choice.
    virtual std::optional<SortDescriptor> sortDescriptor() const = 0;
    // The window's quick filter title bar, while it has one.
    virtual std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> quickFilterPresenter() const = 0;
    // Shows the window's loader: true sets its use count to one, false adds one.
    virtual void setLoading(bool resetCounter) = 0;
    // Balances one showing of the loader.
    virtual void hideLoader() = 0;
    // After an issue was deleted: its windows close and the detail pane lets it go.
    virtual void issueDidDelete(Issue *issue) = 0;

    // What the board asks of the window besides.
    // The issue for the detail pane, debounced by the window.
    virtual void selectIssue(Issue *) { }
    virtual void hideIssueDetail() { }
    virtual void refreshIssueDetails(const QList<Issue *> &) { }
    // The issue in a window of its own.
    virtual void openIssueWindow(Issue *, bool /*reload*/) { }
    // Cards are being dragged: until the drag ends no pane opens, closes or changes width,
    // so that the board stays where the pointer drops; what was asked of the detail pane
    // meanwhile follows when it ends.
    virtual void dragDidBegin() { }
    virtual void dragDidEnd() { }
};
