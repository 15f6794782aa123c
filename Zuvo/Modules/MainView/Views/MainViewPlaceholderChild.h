#pragma once

#include "Modules/Backlog/BacklogPresenterProtocol.h"
#include "Modules/IssueList/IssueListPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/Search/SearchPresenterProtocol.h"

#include <QPointer>
#include <QString>

class QLabel;
class QStandardItemModel;
class QTreeView;
class QWidget;

// Stands in for the board, backlog, issue list and search modules until they are built:
// one view that lists what the central view handed it, read from the store (a board's
// columns with their issues and its backlog, a project's issues, a list's name, the search
// text), so that a synchronised board can be seen.
class MainViewPlaceholderChild final : public KanbanPresenterProtocol,
                                       public BacklogPresenterProtocol,
                                       public IssueListPresenterProtocol,
                                       public SearchPresenterProtocol
{
public:
    explicit MainViewPlaceholderChild(const QString &name);
    ~MainViewPlaceholderChild() override;

    QObject *viewController() const override;

    void show(Board *board) override;
    void reloadColumns() override;
    void refreshColumns() override { reloadColumns(); }

    void showBoard(Board *board) override;
    void showProject(Project *project) override;
    void reloadData(Issue *selectedIssue) override;
    Board *shownBoard() const override { return m_board; }
    Project *shownProject() const override { return m_project; }
    Issue *newPendingIssue() const override { return nullptr; }

    void load(IssueList *issueList) override;

    void search(const QString &text) override;
    void reloadData() override { reloadData(nullptr); }

private:
    enum class Content { none, kanban, backlog, issueList, search };
    void rebuild();

    QPointer<QWidget> m_view;
    QLabel *m_title = nullptr;
    QTreeView *m_tree = nullptr;
    QStandardItemModel *m_model = nullptr;
    Content m_content = Content::none;
    Board *m_board = nullptr;
    Project *m_project = nullptr;
    IssueList *m_issueList = nullptr;
    QString m_searchText;
};
