/*
 * Lists boards, projects, issue lists or a search text as a title above a read-only tree. Each
 * entry point stores what it was given, picks the kind of content and calls rebuild, which empties
 * the model and fills it again from the stored entities. The kind decides which stored pointer is
 * read, so one left from an earlier call can stay set without being shown. The entities are plain
 * pointers read again at each rebuild, so they have to stay alive as long as they can be shown.
 */
#include "Modules/MainView/Views/MainViewPlaceholderChild.h"

#include "Accounts/Accounts.h"
#include "Conversion/Query.h"
#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Model/User.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Support/DataKitStrings.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The order is by id, not by key text. A set has no dependable order of its own, so without the
// sort the rows could change places from one rebuild to the next.
QList<Issue *> byKey(const QSet<Issue *> &issues)
{
    QList<Issue *> sorted(issues.cbegin(), issues.cend());
    std::sort(sorted.begin(), sorted.end(), [](Issue *a, Issue *b) { return a->id() < b->id(); });
    return sorted;
}

// The item has no owner until it is appended to a model or a parent item, which then deletes it.
QStandardItem *row(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

void addIssues(QStandardItem *parent, const QSet<Issue *> &issues)
{
    for (Issue *issue : byKey(issues))
        parent->appendRow(row(issue->key() + QStringLiteral("  ") + issue->summary()));
}
} // namespace

MainViewPlaceholderChild::MainViewPlaceholderChild(const QString &name)
    : m_view(new QWidget)
{
    m_view->setObjectName(name);
    auto *layout = new QVBoxLayout(m_view);
    m_title = new QLabel(m_view);
    m_title->setObjectName(name + QStringLiteral(".title"));
    QFont font = m_title->font();
    font.setPointSizeF(16);
    font.setBold(true);
    m_title->setFont(font);
    layout->addWidget(m_title);
    // The model, like the title and the tree, is a child of the view and is deleted with it, so
    // these plain pointers are valid only while m_view is not null.
    m_model = new QStandardItemModel(m_view);
    m_tree = new QTreeView(m_view);
    m_tree->setObjectName(name + QStringLiteral(".issues"));
    m_tree->setAccessibleName(name);
    m_tree->setHeaderHidden(true);
    m_tree->setModel(m_model);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_tree);
}

// m_view is a guarded pointer: if a parent has already deleted the view, it reads null here and
// nothing is deleted twice.
MainViewPlaceholderChild::~MainViewPlaceholderChild()
{
    // The view is the central view's while it is embedded; otherwise it is ours.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

QObject *MainViewPlaceholderChild::viewController() const
{
    return m_view.data();
}

void MainViewPlaceholderChild::show(Board *board)
{
    m_board = board;
    // Board and project exclude each other: whichever is set clears the other, because rebuild
    // looks at the board first and would otherwise keep showing it.
    m_project = nullptr;
    m_content = Content::kanban;
    rebuild();
}

void MainViewPlaceholderChild::reloadColumns()
{
    rebuild();
}

void MainViewPlaceholderChild::showBoard(Board *board)
{
    m_board = board;
    m_project = nullptr;
    // A child already showing a board as Kanban keeps that kind. For a board, rebuild treats both
    // kinds alike.
    if (m_content != Content::kanban)
        m_content = Content::backlog;
    rebuild();
}

void MainViewPlaceholderChild::showProject(Project *project)
{
    m_project = project;
    m_board = nullptr;
    m_content = Content::backlog;
    rebuild();
}

// The selected issue is ignored: the whole tree is built again and no row is selected.
void MainViewPlaceholderChild::reloadData(Issue *)
{
    rebuild();
}

void MainViewPlaceholderChild::load(IssueList *issueList)
{
    m_issueList = issueList;
    m_content = Content::issueList;
    rebuild();
}

void MainViewPlaceholderChild::search(const QString &text)
{
    m_searchText = text;
    m_content = Content::search;
    rebuild();
}

void MainViewPlaceholderChild::rebuild()
{
    // Once the view is gone, so are the title, the tree and the model used below.
    if (!m_view)
        return;
    m_model->clear();
    switch (m_content) {
    case Content::none:
        m_title->clear();
        break;
    case Content::kanban:
    case Content::backlog:
        if (m_board) {
            m_title->setText(m_board->name());
            // Copied into a list because the columns have to be sorted by their order value before
            // they become rows.
            QList<Column *> columns(m_board->columns().cbegin(), m_board->columns().cend());
            std::sort(columns.begin(), columns.end(), [](Column *a, Column *b) { return a->order() < b->order(); });
            for (Column *column : columns) {
                // The number comes from issuesCount(), not from counting the rows added beneath
                // it.
                auto *item = row(QStringLiteral("%1 (%2)").arg(column->name()).arg(column->issuesCount()));
                addIssues(item, column->issues());
                m_model->appendRow(item);
            }
            //% "Backlog (%1)"
            auto *backlog = row(DataKitStrings::localized(QT_TRID_NOOP("MainViewPlaceholderChild_backlog"), "Backlog (%1)")
                                    .arg(m_board->backlogCount()));
            addIssues(backlog, m_board->backlog());
            m_model->appendRow(backlog);
        } else if (m_project) {
            m_title->setText(m_project->name());
            auto *issues = row(QStringLiteral("%1 (%2)").arg(m_project->key()).arg(m_project->issuesCount()));
            addIssues(issues, m_project->issues());
            m_model->appendRow(issues);
        }
        break;
    case Content::issueList:
        m_title->setText(m_issueList ? m_issueList->name() : QString());
        // The stored issues that match the list's query, "Me" being the signed-in user.
        if (ManagedObjectContext *context = m_issueList ? m_issueList->managedObjectContext() : nullptr) {
            // There may be no account; the query is then converted with a null user.
            Account *account = Accounts::findFirst(*context);
            const auto predicate = queryPredicate(m_issueList->query(), account ? account->user() : nullptr);
            // Two things can be missing: the conversion can fail, or succeed without yielding a
            // predicate. Either way only the title is shown, rather than every stored issue.
            if (predicate && predicate.value()) {
                FetchRequest request(Issue::entityName());
                request.setPredicate(*predicate.value());
                const auto issues = context->fetch<Issue>(request);
                // A failed fetch counts as an empty result, so it leaves a list without rows. The
                // detour through a set is there because byKey takes one.
                for (Issue *issue : byKey(issues ? QSet<Issue *>(issues.value().cbegin(), issues.value().cend()) : QSet<Issue *>()))
                    m_model->appendRow(row(issue->key() + QStringLiteral("  ") + issue->summary()));
            }
        }
        break;
    case Content::search:
        // Only the text itself is shown; no search is run here.
        m_title->setText(m_searchText);
        break;
    }
    // Clearing the model also dropped which rows were open, so they are all opened again after
    // each rebuild.
    m_tree->expandAll();
}
