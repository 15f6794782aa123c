/*
 * Lets the opener of a create form receive the finished issue.
 */
#pragma once

class Issue;

class CreateIssuePresenterDelegate
{
public:
    virtual ~CreateIssuePresenterDelegate() = default;
    virtual void didCreateIssue(Issue *issue) = 0;
};
