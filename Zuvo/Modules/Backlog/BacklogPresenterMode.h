#pragma once

class Board;
class Project;

// What a backlog shows: the backlog of a board (its sprints and the issues outside every
// sprint), or the issues of a project.
class BacklogPresenterMode
{
public:
    enum class Kind { board, project };

    static BacklogPresenterMode board(Board *board) { return BacklogPresenterMode(Kind::board, board, nullptr); }
    static BacklogPresenterMode project(Project *project)
    {
        return BacklogPresenterMode(Kind::project, nullptr, project);
    }

    Kind kind() const { return m_kind; }
    bool isBoard() const { return m_kind == Kind::board; }
    // Null in the other mode.
    Board *board() const { return m_board; }
    Project *project() const { return m_project; }

    bool operator==(const BacklogPresenterMode &) const = default;

private:
    BacklogPresenterMode(Kind kind, Board *board, Project *project)
        : m_kind(kind)
        , m_board(board)
        , m_project(project)
    { }

    Kind m_kind;
    Board *m_board;
    Project *m_project;
};
