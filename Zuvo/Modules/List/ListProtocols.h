#pragma once

// The seams between the parts of the pick list: the generic list from which the user picks
// one value for a field (an assignee, an option, an issue, a label...). Its owner hands it
// the rows and hears, through ListPresenterDelegate, which row was picked and what was
// typed in its search field; the list itself fetches and decides nothing.

#include "Conversion/IssueField.h"
#include "Modules/List/ListItem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class JiraAPIClientProtocol;
class ListArrayController;

// Spinning until the first rows come, then the rows, or the text that there are none.
enum class ListViewState { loading, loaded, empty };

// The owner of a pick list.
class ListPresenterDelegate
{
public:
    virtual ~ListPresenterDelegate() = default;

    // The user picked this row of the list that serves the field.
    virtual void didSelect(const Listable &item, const IssueField &issueField) = 0;
    // The list's search field now holds this text.
    virtual void searchTextDidChange(const QString &text, const IssueField &issueField) = 0;
};

// The list's view controller, as its presenter sees it.
class ListViewControllerProtocol
{
public:
    virtual ~ListViewControllerProtocol() = default;

    // The table shows the controller's arranged rows and its selection.
    virtual void bind(ListArrayController *arrayController) = 0;
    // Exactly these rows are selected; with scrolling, the first of them is brought into view.
    virtual void selectRows(const QList<int> &rows, bool scrollToVisible) = 0;
    virtual void updateViewState(ListViewState state) = 0;
    // The width of the widest row name, in points.
    virtual void setPreferredWidth(qreal width) = 0;
    virtual bool isSearchEnabled() const = 0;
    // Shows or removes the search header (applied on every call).
    virtual void setSearchEnabled(bool enabled) = 0;
};

class ListInteractorOutputProtocol
{
public:
    virtual ~ListInteractorOutputProtocol() = default;
};

// The list makes no request and reads no store: its interactor and data managers only hold
// their links.
class ListInteractorInputProtocol
{
public:
    virtual ~ListInteractorInputProtocol() = default;
};

class ListWireframeProtocol
{
public:
    virtual ~ListWireframeProtocol() = default;
};

class ListPresenterProtocol
{
public:
    virtual ~ListPresenterProtocol() = default;

    virtual ListViewControllerProtocol *viewController() const = 0;
    // The view controller as an object (the widget an owner shows); null without one.
    virtual QObject *viewControllerObject() const = 0;
    virtual std::shared_ptr<ListPresenterDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<ListPresenterDelegate> delegate) = 0;

    virtual ListViewState state() const = 0;
    // Shown at once by the view controller.
    virtual void setState(ListViewState state) = 0;
    virtual const std::optional<IssueField> &issueField() const = 0;
    virtual ListArrayController *arrayController() = 0;

    // True when no row is arranged.
    virtual bool isEmpty() const = 0;
    // The view has loaded: the table is bound and spins until the first rows.
    virtual void viewDidLoad() = 0;
    // New rows for a field (none: picks and searches are not reported).
    virtual void show(const QList<ListItem> &items, const std::optional<IssueField> &issueField) = 0;
    // The arranged row at the index; none outside the rows.
    virtual std::optional<ListItem> item(int index) const = 0;
    // Reports the selected row to the delegate.
    virtual void selectCurrentItem() = 0;
    virtual void selectNext() = 0;
    virtual void selectPrevious() = 0;
    // The row under the pointer (without scrolling); -1, over no row, changes nothing.
    virtual void select(int row) = 0;
    // The width of the widest row name.
    virtual qreal preferredWidth() const = 0;
    // The search field's text changed.
    virtual void searchTextDidChange(const QString &text) = 0;
};
