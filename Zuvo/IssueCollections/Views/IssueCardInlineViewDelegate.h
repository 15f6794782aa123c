#pragma once

class Issue;

// Hears of a click on an inline card.
class IssueCardInlineViewDelegate
{
public:
    virtual ~IssueCardInlineViewDelegate() = default;

    virtual void inlineCardClicked(Issue *issue) = 0;
};
