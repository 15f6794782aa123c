#include "UI/MainWindow.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Persistence/FetchedResultsModel.h"
#include "Persistence/ManagedObjectContext.h"

#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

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

    auto *splitter = new QSplitter(this);
    splitter->addWidget(titledList(tr("Boards"), QStringLiteral("MainWindow.boards"), m_boards, splitter));
    splitter->addWidget(titledList(tr("Projects"), QStringLiteral("MainWindow.projects"), m_projects, splitter));
    setCentralWidget(splitter);

    for (auto *model : {m_boards, m_projects}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateCounts);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateCounts);
        connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::updateCounts);
    }
    updateCounts();
    resize(900, 600);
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
