#pragma once

#include "Modules/MainView/MainViewViewState.h"

class Board;
class IssueList;
class Project;

// What the central area shows: a board as a Kanban board or as its backlog, a project's
// backlog, a saved issue list, search results, or a state. Entities compare as objects.
class MainViewViewMode
{
public:
    enum class Kind { kanban, backlogProject, backlogBoard, issueList, none, search };

    static MainViewViewMode kanban(Board *board) { return MainViewViewMode(Kind::kanban, board); }
    static MainViewViewMode backlogBoard(Board *board) { return MainViewViewMode(Kind::backlogBoard, board); }
    static MainViewViewMode backlogProject(Project *project);
    static MainViewViewMode issueList(IssueList *issueList);
    static MainViewViewMode none(const MainViewViewState &state);
    static MainViewViewMode search() { return MainViewViewMode(Kind::search); }

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::none; }
    // The board of kanban and backlogBoard, else null.
    Board *board() const { return m_board; }
    Project *project() const { return m_project; }
    IssueList *issueList() const { return m_issueList; }
    // The state of none; noMessage for the other kinds.
    const MainViewViewState &state() const { return m_state; }

    bool operator==(const MainViewViewMode &) const = default;

private:
    explicit MainViewViewMode(Kind kind, Board *board = nullptr)
        : m_kind(kind)
        , m_board(board)
    { }

    Kind m_kind;
    Board *m_board = nullptr;
    Project *m_project = nullptr;
    IssueList *m_issueList = nullptr;
    MainViewViewState m_state = MainViewViewState::noMessage();
};
