#pragma once

#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarProtocols.h"
#include "Services/AnalyticsEvent.h"

#include <QPointer>

#include <functional>

class QuickFiltersTitlebarPresenterDelegate;

// The quick-filter bar of one main window: it puts the stored quick filters on buttons,
// builds the sprint and assignee menus keeping what was on, answers what is selected (the
// controls are the only record of it) and tells the window at once whenever that changes,
// so that the board, the backlog, the search results or the list shown filter again. It
// creates, deletes and reorders quick filters for the user.
class QuickFiltersTitlebarPresenter final : public QuickFiltersTitlebarPresenterProtocol
{
public:
    using EventTracker = std::function<void(AnalyticsEvent)>;

    QuickFiltersTitlebarPresenter();
    ~QuickFiltersTitlebarPresenter() override;

    // The view controller is held until its object is destroyed.
    void setViewController(QuickFiltersTitlebarViewControllerProtocol *viewController, QObject *object);
    QuickFiltersTitlebarViewControllerProtocol *titlebarViewController() const;
    void setInteractor(std::shared_ptr<QuickFiltersTitlebarInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    const std::shared_ptr<QuickFiltersTitlebarInteractorInputProtocol> &interactor() const { return m_interactor; }
    void setEventTracker(EventTracker tracker) { m_track = std::move(tracker); }

    // QuickFiltersTitlebarPresenterProtocol
    QObject *viewController() const override { return m_viewControllerObject; }
    void setDelegate(const std::weak_ptr<QuickFiltersTitlebarPresenterDelegate> &delegate) override
    {
        m_delegate = delegate;
    }
    QList<QuickFilter *> selectedQuickFilters() const override;
    std::optional<QList<Sprint *>> selectedSprints() const override;
    std::optional<QStringList> selectedAssignees() const override;
    std::optional<QString> filterText() const override { return searchText(); }
    void update(const std::optional<QList<Sprint *>> &sprints) override;
    void createQuickFilter(const QString &name, const Query &query) override;

    QList<QuickFilterSprintItem> sprintItems() const override;
    QList<QuickFilterAssigneeItem> assigneeItems() const override;
    void viewDidLoad() override;
    void filtersDidChange() override;
    void deleteQuickFilter(const QString &uuid) override;
    void addQuickFilter() override;
    void reorderQuickFilters() override;

    std::optional<QString> searchText() const;
    // The stored quick filters in the bar's order, once the bar has loaded.
    const std::optional<QList<QuickFilter *>> &quickFilters() const { return m_quickFilters; }
    const std::optional<QList<Sprint *>> &sprints() const { return m_sprints; }

private:
    QPointer<QObject> m_viewControllerObject;
    QuickFiltersTitlebarViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<QuickFiltersTitlebarInteractorInputProtocol> m_interactor;
    std::weak_ptr<QuickFiltersTitlebarPresenterDelegate> m_delegate;
    std::optional<QList<Sprint *>> m_sprints;
    std::optional<QList<QuickFilter *>> m_quickFilters;
    EventTracker m_track;
};
