/*
 * Builds the modes that carry a project, an issue list or a state, filling that one field and
 * leaving the others at the defaults that equality also compares.
 */
#include "Modules/MainView/MainViewViewMode.h"

MainViewViewMode MainViewViewMode::backlogProject(Project *project)
{
    MainViewViewMode mode(Kind::backlogProject);
    mode.m_project = project;
    return mode;
}

MainViewViewMode MainViewViewMode::issueList(IssueList *issueList)
{
    MainViewViewMode mode(Kind::issueList);
    mode.m_issueList = issueList;
    return mode;
}

MainViewViewMode MainViewViewMode::none(const MainViewViewState &state)
{
    MainViewViewMode mode(Kind::none);
    mode.m_state = state;
    return mode;
}
