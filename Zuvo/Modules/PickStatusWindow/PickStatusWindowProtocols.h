#pragma once

// The seams between the parts of the status picker: a sheet in which a board column asks
// which status dropped issues should take when they can reach several.

#include <QList>

#include <memory>
#include <optional>

class Column;
class Issue;
class PickStatusWindowPresenterProtocol;
class PickStatusWindowWireframeDelegate;
class Status;

// The picker's window, as its presenter sees it.
class PickStatusWindowControllerProtocol
{
public:
    virtual ~PickStatusWindowControllerProtocol() = default;

    // The window holds its presenter.
    virtual void setPresenter(std::shared_ptr<PickStatusWindowPresenterProtocol> presenter) = 0;
    virtual PickStatusWindowPresenterProtocol *presenter() const = 0;
    // The title for the issues and one button per status, in order.
    virtual void configure(const QList<Issue *> &issues, const QList<Status *> &statuses) = 0;
};

// What the picker's wireframe passes on to the one who asked: the choice, or a cancel.
class PickStatusWindowWireframeProtocol
{
public:
    virtual ~PickStatusWindowWireframeProtocol() = default;

    virtual void didPick(const QList<Issue *> &issues, Status *status, int row, Column *fromColumn) = 0;
    virtual void didCancel() = 0;
};

class PickStatusWindowInteractorOutputProtocol
{
public:
    virtual ~PickStatusWindowInteractorOutputProtocol() = default;
};

// The picker reads no store and sends no request: its interactor and data managers only
// hold their links.
class PickStatusWindowInteractorInputProtocol
{
public:
    virtual ~PickStatusWindowInteractorInputProtocol() = default;
};

class PickStatusWindowPresenterProtocol
{
public:
    virtual ~PickStatusWindowPresenterProtocol() = default;

    // The window has loaded: it shows the issues and statuses.
    virtual void windowDidLoad() = 0;
    // A status button was clicked, with the status's id.
    virtual void selectStatus(std::optional<qint64> id) = 0;
    // Escape: nothing moves.
    virtual void cancel() = 0;
};
