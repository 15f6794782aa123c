/*
 * Builds two lists from the local store, each backed by a fetched model that the window owns, and
 * joins them to a central view given later through setMainView. A click goes from the list's row
 * to the model's object and on to the presenter. Row changes in either model rewrite the counts in
 * the status bar, which the loader calls share for their message.
 */
#include "UI/MainWindow.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Persistence/FetchedResultsModel.h"
#include "Persistence/ManagedObjectContext.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The request is taken by value, so sorting it by name leaves the caller's copy alone. The fetch
// runs before returning, so the model is already filled when a list receives it.
FetchedResultsModel *namesOf(ManagedObjectContext *context, FetchRequest request, QObject *parent)
{
    request.setSortDescriptors({SortDescriptor{QStringLiteral("name"), true}});
    auto *model = new FetchedResultsModel(context, std::move(request), parent);
    model->setDisplayKeyPath(QStringLiteral("name"));
    model->performFetch();
    return model;
}

QWidget *titledList(const QString &title, const QString &name, QAbstractItemModel *model, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(title, box));
    auto *view = new QListView(box);
    // setMainView finds the list again by this name, so the two must stay the same.
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(view);
    return box;
}

} // namespace

MainWindow::MainWindow(ManagedObjectContext *mainContext, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Windows.main"));
    setWindowTitle(QStringLiteral("Zuvo"));

    m_boards = namesOf(mainContext, Board::fetchRequest(), this);
    m_projects = namesOf(mainContext, Project::fetchRequest(), this);

    m_splitter = new QSplitter(this);
    m_splitter->addWidget(titledList(tr("Boards"), QStringLiteral("MainWindow.boards"), m_boards, m_splitter));
    m_splitter->addWidget(titledList(tr("Projects"), QStringLiteral("MainWindow.projects"), m_projects, m_splitter));
    setCentralWidget(m_splitter);

    for (auto *model : {m_boards, m_projects}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateCounts);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateCounts);
        connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::updateCounts);
    }
    // The first fetches ran before these connections were made, so the counts are written once by
    // hand.
    updateCounts();
    resize(900, 600);
}

// Needs a presenter, as its delegate is set at once. Each call adds a pane, click connections and
// a Refresh action, so it is meant to be called once.
void MainWindow::setMainView(std::shared_ptr<MainViewPresenterProtocol> presenter, QWidget *view)
{
    m_mainView = std::move(presenter);
    // The empty deleter keeps this pointer from deleting the window, which is owned elsewhere. The
    // member keeps the pointer alive for a presenter that holds it weakly.
    m_asDelegate = std::shared_ptr<MainViewPresenterDelegate>(this, [](MainViewPresenterDelegate *) { });
    m_mainView->setDelegate(m_asDelegate);
    m_splitter->addWidget(view);
    // The lists are panes 0 and 1, so the view just added is pane 2 and takes the extra width.
    m_splitter->setStretchFactor(2, 1);
    resize(1200, 700);

    auto *boards = findChild<QListView *>(QStringLiteral("MainWindow.boards"));
    connect(boards, &QListView::clicked, this, [this](const QModelIndex &index) {
        const auto objects = m_boards->arrangedObjects();
        // The row is checked against the objects as they are at the click. The cast holds because
        // this model was made from Board's fetch request.
        if (index.row() < objects.size())
            m_mainView->showBoard(static_cast<Board *>(objects.at(index.row())));
    });
    auto *projects = findChild<QListView *>(QStringLiteral("MainWindow.projects"));
    connect(projects, &QListView::clicked, this, [this](const QModelIndex &index) {
        const auto objects = m_projects->arrangedObjects();
        if (index.row() < objects.size())
            m_mainView->showProject(static_cast<Project *>(objects.at(index.row())));
    });
    auto *refresh = new QAction(tr("Refresh"), this);
    refresh->setShortcut(QKeySequence::Refresh);
    connect(refresh, &QAction::triggered, this, [this] { m_mainView->synchronize(); });
    addAction(refresh);
}

void MainWindow::showLoader(bool resetCounter)
{
    m_loaderCount = resetCounter ? 1 : m_loaderCount + 1;
    showMessage(tr("Synchronising…"));
}

void MainWindow::hideLoader()
{
    // Held at 0, so a surplus hide cannot swallow a later show. After two shows, the first hide
    // leaves 1 and the message; the second brings the counts back.
    m_loaderCount = qMax(0, m_loaderCount - 1);
    if (m_loaderCount == 0)
        updateCounts();
}

void MainWindow::showMessage(const QString &message)
{
    statusBar()->showMessage(message);
}

void MainWindow::updateCounts()
{
    showMessage(tr("%1 boards and %2 projects in the local store")
                    .arg(m_boards->rowCount())
                    .arg(m_projects->rowCount()));
}
