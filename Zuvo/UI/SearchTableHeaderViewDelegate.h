#pragma once

#include <QString>

// The owner of a pick list's search header: its text, Return, and the arrow keys that
// move the list's selection. Suggestion fields drive a pick list shown in the suggestion
// window through the same calls.
class SearchTableHeaderViewDelegate
{
public:
    virtual ~SearchTableHeaderViewDelegate() = default;

    virtual void searchTextDidChange(const QString &text) = 0;
    virtual void searchFieldDidPressReturn() = 0;
    virtual void searchFieldDidMoveDown() = 0;
    virtual void searchFieldDidMoveUp() = 0;
};
