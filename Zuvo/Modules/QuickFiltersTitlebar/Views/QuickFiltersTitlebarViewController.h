#pragma once

#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarProtocols.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarView.h"
#include "UI/BaseViewController.h"

#include <QMenu>
#include <QPointer>

#include <memory>


class QuickFilterButton;
class QuickFiltersTitlebarPresenterProtocol;
class UUIDMenuItem;

// Owns the quick-filter bar: it turns what the user does there into calls on the
// presenter (a sprint or assignee switched in its menu, a quick filter button switched,
// typing in the search field, adding, deleting and dragging buttons), builds the two
// menus from the presenter's lists, and answers what the controls hold. It keeps no copy
// of the selection.
class QuickFiltersTitlebarViewController final : public BaseViewController<QuickFiltersTitlebarView>,
                                                 public QuickFiltersTitlebarViewControllerProtocol
{
    Q_OBJECT
    Q_PROPERTY(QWidget *view READ view)

public:
    explicit QuickFiltersTitlebarViewController(QObject *parent = nullptr);
    ~QuickFiltersTitlebarViewController() override;

    void setPresenter(const std::weak_ptr<QuickFiltersTitlebarPresenterProtocol> &presenter)
    {
        m_presenter = presenter;
    }

    QMenu *sprintsFilterMenu();
    QMenu *assigneeFilterMenu();
    QList<QuickFilterButton *> quickFilterButtons();

    // QuickFiltersTitlebarViewControllerProtocol
    QList<QuickFilterSprintItem> sprintMenuItems() const override;
    QList<QuickFilterAssigneeItem> assigneeMenuItems() const override;
    QList<QuickFilterButtonItem> quickFilterButtonItems() const override;
    QString searchText() const override;
    void reloadSprintsMenu() override;
    void addQuickFilterButtons(const QList<QuickFilterButtonItem> &items) override;
    void removeQuickFilterButton(const QString &uuid) override;
    void updateSprintFilterButton(bool isEnabled, bool isOn) override;

    // What the controls send.
    // Fills the assignee menu anew (reloadAssigneeMenu) and pops it up under the button.
    void didClickShowAssigneeMenuFilter();
    void reloadAssigneeMenu();
    void toggleMenuItem();
    void toggleFilterAction();
    void addQuickFilterAction();
    void deleteQuickFilterAction(UUIDMenuItem *sender);
    void searchTextDidChange();
    void draggingStackViewDidReorder();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> presenter() const { return m_presenter.lock(); }
    QuickFiltersTitlebarView *titlebarView() const;

    std::weak_ptr<QuickFiltersTitlebarPresenterProtocol> m_presenter;
    QPointer<QMenu> m_sprintsFilterMenu;
    QPointer<QMenu> m_assigneeFilterMenu;
};
