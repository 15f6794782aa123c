#pragma once

#include <functional>
#include <optional>
#include <utility>

// The issue a popover form (logging work, setting estimates) sends its request for, one
// request at a time: the issue shown when the form came on screen, else, for a form sent
// without being shown, the one shown as it is sent. `Id` is how the request names it.
template<class Id>
class PopoverFormRequest
{
public:
    // The form comes on screen with the issue shown then, or none.
    void open(std::optional<Id> shown) { m_opened = std::move(shown); }
    bool isSending() const { return m_sending.has_value(); }

    // The issue the request goes for, now under way; none while one is under way or
    // without an issue.
    std::optional<Id> begin(const std::function<std::optional<Id>()> &shownNow)
    {
        if (isSending())
            return std::nullopt;
        std::optional<Id> issue = m_opened;
        if (!issue)
            issue = shownNow();
        m_sending = issue;
        return issue;
    }

    // The request's answer came; the issue it went for.
    std::optional<Id> end() { return std::exchange(m_sending, std::nullopt); }

private:
    std::optional<Id> m_opened;
    std::optional<Id> m_sending;
};
