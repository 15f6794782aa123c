#pragma once

#include "Modules/Events/EventsProtocols.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class EventTableCellView;
class EventsPresenter;
class EventsView;
class IssueCardImageLoader;
class QModelIndex;

// The view part of the activity list: its view, whose list shows the rows of the
// presenter's array controller and shares its selection, with a row painted per event. A
// click (or Return) opens the event, the header's button marks all read, and each time
// the pane appears the events are read anew.
class EventsViewController final : public QWidget, public EventsViewControllerProtocol
{
    Q_OBJECT

public:
    explicit EventsViewController(IssueCardImageLoader *images = nullptr, QWidget *parent = nullptr);
    ~EventsViewController() override;

    void setPresenter(const std::weak_ptr<EventsPresenter> &presenter) { m_presenter = presenter; }
    std::shared_ptr<EventsPresenter> presenter() const { return m_presenter.lock(); }
    EventsView *rootView() const { return m_view; }
    EventTableCellView *cellView() const { return m_cellView; }

    // Binds the list and starts the presenter, once.
    void loadViewIfNeeded();

    void tableViewDidClick(const QModelIndex &index);
    void markAllReadAction();

    // EventsViewControllerProtocol
    void bind(EventsArrayController *arrayController) override;
    void reloadKeepingSelection() override;
    void scrollToSelectedRow() override;
    void setUnreadCount(qint64 count) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateEmptyState();

    std::weak_ptr<EventsPresenter> m_presenter;
    EventsView *m_view;
    EventTableCellView *m_cellView;
    QPointer<EventsArrayController> m_arrayController;
    bool m_loaded = false;
};
