/*
 * Names the rows of an issue detail and offers them as a fixed array, as a QList and as keys for
 * Qt's hash containers.
 */
#pragma once

#include <QList>
#include <QtGlobal>

#include <array>

// The kinds of row of an issue detail, in the order in which they stand.
enum class IssueDetailCellType {
    summary,
    toolbar,
    description,
    comments,
    typeComment,
    attachments,
    timeTracking,
    subtasks,
    parent,
    issueLinks,
    details,
};

// Kept by hand in step with the enum: a new kind needs an entry here and a larger size. With the
// size alone raised, the spare slot would be a second summary.
inline constexpr std::array<IssueDetailCellType, 11> allIssueDetailCellTypes = {
    IssueDetailCellType::summary,     IssueDetailCellType::toolbar,     IssueDetailCellType::description,
    IssueDetailCellType::comments,    IssueDetailCellType::typeComment, IssueDetailCellType::attachments,
    IssueDetailCellType::timeTracking, IssueDetailCellType::subtasks,   IssueDetailCellType::parent,
    IssueDetailCellType::issueLinks,  IssueDetailCellType::details,
};

inline QList<IssueDetailCellType> allIssueDetailCellTypeList()
{
    return QList<IssueDetailCellType>(allIssueDetailCellTypes.begin(), allIssueDetailCellTypes.end());
}

// A scoped enum does not convert to int by itself, hence the cast.
inline size_t qHash(IssueDetailCellType type, size_t seed = 0)
{
    return ::qHash(static_cast<int>(type), seed);
}
