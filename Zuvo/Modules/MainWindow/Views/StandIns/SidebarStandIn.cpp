/*
 * Shows the store's boards and projects as a two-level tree and reports clicks on them to the
 * delegate. reload() fills the tree and, alongside it, m_objects, so that a group and row in the
 * tree lead to the object at the same place in m_objects; didClick relies on that match. Changes
 * in the main context queue a reload, and synchronize() runs the two fetches and reloads after the
 * projects step.
 */
#include "Modules/MainWindow/Views/StandIns/SidebarStandIn.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Modules/Sidebar/SidebarPresenterDelegate.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Operations/FetchBoardsOperation.h"
#include "Operations/FetchProjectsOperation.h"
#include "Operations/OperationQueue.h"
#include "Persistence/ManagedObjectContext.h"
#include "Store/CoreDataStackService.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

SidebarStandIn::SidebarStandIn(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_client(std::move(jiraAPIClient))
    , m_queue(std::make_unique<OperationQueue>(1))
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SidebarView"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 6, 0, 0);
    m_tree = new QTreeView(view);
    m_tree->setObjectName(QStringLiteral("SidebarView.outlineView"));
    m_tree->setHeaderHidden(true);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setIndentation(14);
    m_model = new QStandardItemModel(view);
    m_tree->setModel(m_model);
    layout->addWidget(m_tree);
    // Only boards and projects have a valid parent index; a click on a group header is ignored.
    // The parent's row is the group: 0 for boards, 1 for projects.
    QObject::connect(m_tree, &QTreeView::clicked, view, [this](const QModelIndex &index) {
        if (index.parent().isValid())
            didClick(index.parent().row(), index.row());
    });
    if (ManagedObjectContext *context = CoreDataStackService().mainManagedObjectContext()) {
        // One save can bring several change signals. The first queues a reload and the flag
        // swallows the rest until it runs, so the tree is rebuilt once, from the event loop and
        // not from inside the signal.
        QObject::connect(context, &ManagedObjectContext::objectsDidChange, view, [this] {
            if (m_reloadQueued)
                return;
            m_reloadQueued = true;
            QMetaObject::invokeMethod(m_view, [this] { reload(); }, Qt::QueuedConnection);
        });
    }
    m_view = view;
    reload();
}

SidebarStandIn::~SidebarStandIn()
{
    // Pending fetches are cancelled before the view goes.
    m_queue->cancelAllOperations();
    delete m_view.data();
}

QObject *SidebarStandIn::viewController() const
{
    return m_view;
}

void SidebarStandIn::reload()
{
    // Cleared before any early return; otherwise one reload that stops here would block all later
    // ones.
    m_reloadQueued = false;
    ManagedObjectContext *context = CoreDataStackService().mainManagedObjectContext();
    if (!context || !m_model)
        return;
    using DataKitStrings::localized;
    //% "Boards"
    //% "Projects"
    const QString titles[] = { localized(QT_TRID_NOOP("SidebarStandIn_boards"), "Boards"),
        localized(QT_TRID_NOOP("SidebarStandIn_projects"), "Projects") };
    FetchRequest requests[] = { Board::fetchRequest(), Project::fetchRequest() };
    // clear() invalidates model indexes, so the selection is kept as plain numbers. The second
    // project is group 1, row 1; a header or no selection gives group -1, and nothing is restored.
    const QModelIndex selected = m_tree->currentIndex();
    const int selectedGroup = selected.parent().isValid() ? selected.parent().row() : -1;
    const int selectedRow = selected.row();
    m_model->clear();
    m_objects.clear();
    for (int group = 0; group < 2; ++group) {
        requests[group].setSortDescriptors({ SortDescriptor { QStringLiteral("name"), true } });
        const auto found = context->execute(requests[group]);
        auto *header = new QStandardItem(titles[group].toUpper());
        header->setSelectable(false);
        QFont font = Appearance::font(Appearance::FontFace::semibold, 11);
        header->setFont(font);
        header->setForeground(Appearance::color(Appearance::Color::textSecondary, m_tree->palette()));
        // A failed fetch counts as an empty group. Its header and its empty list are still added,
        // which keeps projects at index 1 in both the tree and m_objects.
        QList<ManagedObject *> objects = found ? found.value() : QList<ManagedObject *>();
        for (ManagedObject *object : std::as_const(objects)) {
            // The casts depend on the order of requests above: boards first, then projects.
            // didClick makes the same assumption.
            const QString name = group == 0 ? static_cast<Board *>(object)->name() : static_cast<Project *>(object)->name();
            auto *item = new QStandardItem(name);
            item->setFont(Appearance::font(Appearance::FontFace::regular, 13));
            header->appendRow(item);
        }
        m_model->appendRow(header);
        m_objects.append(objects);
    }
    m_tree->expandAll();
    // If the row no longer exists, index() returns an invalid index and nothing is current.
    // Setting the index emits no clicked signal, so the delegate is not told of a new selection.
    if (selectedGroup >= 0)
        m_tree->setCurrentIndex(m_model->index(selectedRow, 0, m_model->index(selectedGroup, 0)));
}

void SidebarStandIn::reloadKeepingSelection()
{
    reload();
}

void SidebarStandIn::didClick(int group, int row)
{
    const auto delegate = m_delegate.lock();
    // Checks the position against m_objects before at() is used, which requires a valid index.
    if (!delegate || group >= m_objects.size() || row >= m_objects.at(group).size())
        return;
    ManagedObject *object = m_objects.at(group).at(row);
    if (group == 0)
        delegate->sidebarDidSelectBoard(static_cast<Board *>(object), false);
    else
        delegate->sidebarDidSelectProject(static_cast<Project *>(object), false);
}

void SidebarStandIn::synchronize()
{
    // The fetch operations take the concrete client, so with another implementation of the
    // protocol nothing is fetched.
    auto *client = dynamic_cast<JiraAPIClient *>(m_client.get());
    ManagedObjectContext *worker = CoreDataStackService().workerManagedObjectContext();
    if (!client || !worker)
        return;
    // A new run replaces the one before it, and the delegate's loading state is reset before the
    // new operations are queued.
    m_queue->cancelAllOperations();
    if (const auto delegate = m_delegate.lock())
        delegate->setLoading(false);
    std::weak_ptr<SidebarPresenterDelegate> weakDelegate = m_delegate;
    QPointer<QWidget> view = m_view;
    auto report = [this, weakDelegate, view](SidebarSyncOperation step, const SidebarFetchOperation::Result &) {
        // The boards step passes without effect; the tree is reloaded at the projects step, which
        // is queued last. The view is tested before this is used: it is null once the destructor
        // has deleted it.
        if (step != SidebarSyncOperation::projects || !view)
            return;
        reload();
        if (const auto delegate = weakDelegate.lock()) {
            delegate->hideLoading();
            delegate->sidebarDidLoad();
        }
    };
    m_queue->addOperation(FetchBoardsOperation::create(SidebarSyncOperation::boards, *client, worker, report));
    m_queue->addOperation(FetchProjectsOperation::create(SidebarSyncOperation::projects, *client, worker, report));
}

// Creates nothing: both arguments are ignored and the caller gets an error with a message to show.
Result<void, ZuvoDataKitError> SidebarStandIn::createIssueList(const QString &, const Query &)
{
    using DataKitStrings::localized;
    //% "Issue lists are not available yet."
    return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
        localized(QT_TRID_NOOP("SidebarStandIn_no_lists"), "Issue lists are not available yet."));
}
