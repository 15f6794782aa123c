#pragma once

#include "IssueCollections/IssueOutlinePresenter.h"
#include "IssueCollections/IssueOutlineSections.h"
#include "IssueCollections/IssueRankQueue.h"
#include "IssueCollections/LoaderShowings.h"
#include "Modules/Backlog/BacklogPresenterDelegate.h"
#include "Modules/Backlog/BacklogPresenterMode.h"
#include "Modules/Backlog/BacklogPresenterProtocol.h"
#include "Modules/Backlog/BacklogProtocols.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterDelegate.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/ObjectRef.h"
#include "Persistence/SortDescriptor.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class Issue;
class IssueOutlineModel;
class IssueTableCellViewModel;
class NewIssueTableCellPresenterProtocol;
class QMimeData;
class QuickFilter;

// The presenter of a backlog: the issues of a board's backlog or of a project, in
// sections (by default one per sprint, newest first, then the issues outside every
// sprint), each in the window's sort order (by default by rank). It builds the outline's
// fetch from the window's sort and group choices and the quick-filter bar, titles and
// badges the sections, and carries the drags between and within sections (a move into the
// target sprint or out of the old one, then ranks between the neighbours of the drop), the
// context menu's moves and deletions and the inline new-issue row.
//
// The loader of the window is shown once for every report a request will bring and hidden
// once for each that came. Main thread only.
class BacklogPresenter final : public BacklogPresenterProtocol,
                               public IssueOutlinePresenter,
                               public BacklogInteractorOutputProtocol,
                               public NewIssueTableCellPresenterDelegate,
                               public std::enable_shared_from_this<BacklogPresenter>
{
public:
    using Mode = BacklogPresenterMode;
    using SettingReader = std::function<QVariant(const QString &key)>;

    static inline const QString rankKeyPath = QStringLiteral("lexoRank");

    explicit BacklogPresenter(SettingReader settings = settingsReader());
    ~BacklogPresenter() override;

    // The program's settings, with their registered defaults.
    static SettingReader settingsReader();

    // The view controller is used while it exists.
    void setViewController(BacklogViewControllerProtocol *viewController, QObject *object);
    BacklogViewControllerProtocol *view() const;
    void setInteractor(std::shared_ptr<BacklogInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    const std::shared_ptr<BacklogInteractorInputProtocol> &interactor() const { return m_interactor; }
    // The inline new-issue row; without one no issue can be started in a section.
    void setNewIssueTableCellPresenter(std::shared_ptr<NewIssueTableCellPresenterProtocol> presenter);
    const std::shared_ptr<NewIssueTableCellPresenterProtocol> &newIssueTableCellPresenter() const
    {
        return m_newIssueTableCellPresenter;
    }

    // BacklogPresenterProtocol
    QObject *viewController() const override;
    void setDelegate(const std::weak_ptr<BacklogPresenterDelegate> &delegate) override { m_delegate = delegate; }
    // A new fetch for the board or project, unfiltered by the bar's text until the next
    // filter or sort change; every section unfolded, no row selected. The issue of an
    // inline row goes, with what is left of its creation.
    void showBoard(Board *board) override;
    void showProject(Project *project) override;
    void reloadData(Issue *selectedIssue) override;
    Board *shownBoard() const override;
    Project *shownProject() const override;
    Issue *newPendingIssue() const override;
    void sortDidChange(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) override;
    void applyQuickFilters(const std::optional<QList<Sprint *>> &sprints, const std::optional<QStringList> &assignees,
        const std::optional<QString> &filterText) override;
    void deselectAll() override;
    void collapseAll() override;
    void expandAll() override;

    const std::optional<Mode> &mode() const { return m_mode; }
    // The outline's rows; null before a board or project is shown.
    IssueOutlineModel *results() const override { return m_results.get(); }

    // True without a mode; a board's sprint capability; for a project, whether it has the
    // agile sprint field.
    bool isSprintEnabled() const;
    // The active and future sprints offered as move targets, by name.
    QList<Sprint *> sprints() const;
    User *currentUser() const;
    // The sort and group in force: the window's, else rank ascending and sprint.
    SortByMenuItem sortItem() const;
    GroupByMenuItem groupItem() const override;

    // Each time the view is shown.
    void viewDidAppear();

    // IssueOutlinePresenter: the issue still being created has the inline new-issue row; a
    // group's header has the add button (see below). A group title of none leaves the header
    // to its own text for a group without a value.
    ManagedObjectContext *outlineContext() const override;
    std::shared_ptr<IssueOutlinePresenterDelegate> outlineDelegate() const override { return m_delegate.lock(); }
    RowKind rowKind(const QModelIndex &index) const override;
    std::shared_ptr<IssueTableCellViewModel> rowViewModel(const QModelIndex &index) const override;
    Group group(const QModelIndex &index) const override;
    void didSelect(Issue *issue) override;
    void didDoubleClick(Issue *issue) override;

    std::shared_ptr<IssueTableCellViewModel> issueViewModel(Issue *issue) const;
    // The header's add button: shown when an inline row can be shown at all; usable when
    // the board or project lets the user create issues and no issue is started yet.
    bool canShowNewIssueRow() const { return m_newIssueTableCellPresenter != nullptr; }
    bool isAddIssueEnabled() const;
    // The widget of the inline new-issue row, if there is one.
    QObject *newIssueRowView() const;

    // The context menu.
    void moveToBoard(const QList<Issue *> &issues);
    void moveToSprint(const QList<Issue *> &issues, qint64 sprintId);
    // Asks first; the sheet says that subtasks go too.
    void deleteIssues(const QList<Issue *> &issues);
    void deleteConfirmed(const QList<Issue *> &issues);
    // Starts an issue in the section: at most one at a time.
    void addIssue(int section);

    // Dragging: only on a board with sprints, in sprint sections in rank order, and never
    // a subtask or the issue being created. The drag data gets the issues' ids.
    bool canDrag(const QList<Issue *> &issues) const;
    bool writeDrag(const QList<Issue *> &issues, QMimeData *pasteboard) const;
    // Whether the drag data can drop into the section; `source` is the widget the drag
    // started in (null for another program's, whose data is never read).
    bool validateDrop(const QMimeData *pasteboard, const QObject *source, int section) const;
    // The issues of the drag data into the section, before the issue at `childIndex`
    // (negative: at its end): the move into the section's sprint (or out of the old
    // sprints, for the backlog section), then the ranks.
    bool acceptDrop(const QMimeData *pasteboard, const QObject *source, int section, int childIndex);
    void moveDraggedIssues(const QList<Issue *> &issues, int section, int childIndex);

    // BacklogInteractorOutputProtocol
    void didMoveToBoard() override;
    void didFailToMoveToBoard(const ZuvoDataKitError &error) override;
    void didMoveToSprint(const QList<Issue *> &issues) override;
    void didFailToMoveToSprint(const ZuvoDataKitError &error) override;
    void didMoveToBacklog(const QList<Issue *> &issues) override;
    void didFailToMoveToBacklog(const ZuvoDataKitError &error) override;
    void didRank() override;
    void didFailToRank(const ZuvoDataKitError &error) override;
    void didCreateIssue(Issue *issue) override;
    void didCreateIssueNotKept(const ZuvoDataKitError &error) override;
    void didFailToCreateIssue(const ZuvoDataKitError &error) override;
    void didDeleteIssue(Issue *issue) override;
    void didFailToDeleteIssue(const ZuvoDataKitError &error) override;

    // NewIssueTableCellPresenterDelegate
    void newIssueTableCellDidChangeHeight() override;
    void newIssueTableCellDidCancel() override;
    void newIssueTableCellDidCreate(const QHash<IssueField, QVariant> &fields) override;

private:

    void show(const Mode &mode);
    // A new fetch for the mode with the sort, group and filters given.
    void rebuild(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy, const std::optional<QString> &searchText,
        const std::optional<QList<Sprint *>> &sprints, const std::optional<QStringList> &assignees);
    void refetch();
    // The outline shows the rows as they are, selecting and revealing the issue.
    void showRows(Issue *selectedIssue);
    void updateHasContent();
    void discardPendingIssue();
    void tidyLeftoverPendingIssues();
    // The issue of the inline row (or none), held while the row has it.
    void setNewPendingIssue(Issue *issue);
    QList<Issue *> modeIssues() const;
    // A board with sprints: its issues are dragged between its sprints.
    bool takesDrags() const;
    // ... and they show in rank order by sprint, so that a drop says where they go.
    bool acceptsDrops() const;
    Sprint *sprintOfSection(int section) const;

    void showLoader();
    void hideLoader();
    void showLoaderForReports(const std::function<int()> &send);
    void failed(const ZuvoDataKitError &error);

    void sendNextRank();
    void restoreRanks(const QList<ObjectId> &issues);

    SettingReader m_settings;
    QPointer<QObject> m_viewControllerObject;
    BacklogViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<BacklogInteractorInputProtocol> m_interactor;
    std::shared_ptr<NewIssueTableCellPresenterProtocol> m_newIssueTableCellPresenter;
    std::weak_ptr<BacklogPresenterDelegate> m_delegate;
    std::optional<Mode> m_mode;
    std::unique_ptr<IssueOutlineModel> m_results;
    QMetaObject::Connection m_contentConnection;
    ObjectRef<Issue> m_newPendingIssue;
    const Issue *m_heldPendingIssue = nullptr;
    CreateIssueOperation::Fields m_newPendingIssueCustomFields;
    IssueRankQueue m_rankRequests;
    LoaderShowings<BacklogPresenterDelegate> m_loaders;
};
