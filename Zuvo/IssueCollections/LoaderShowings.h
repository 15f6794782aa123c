#pragma once

#include <QList>

#include <functional>
#include <memory>

// The showings of a window's loader that one presenter made: each is hidden once, on the
// window that showed it, so that the loader is hidden as often as it was shown, and never
// more often, whichever window is in front by then.
template<class Window> class LoaderShowings
{
public:
    using Step = std::function<void(Window &)>;

    LoaderShowings(Step show, Step hide)
        : m_show(std::move(show))
        , m_hide(std::move(hide))
    { }

    // Nothing without a window.
    void show(const std::shared_ptr<Window> &window)
    {
        if (!window)
            return;
        m_show(*window);
        m_shown.append(window);
    }

    void hide()
    {
        if (m_shown.isEmpty())
            return;
        if (const auto window = m_shown.takeFirst().lock())
            m_hide(*window);
    }

    // For a request that answers how many reports it will bring: shown before it, since a
    // report can come while it is made; then once more for every further report, or hidden
    // again when none will come.
    void showForReports(const std::shared_ptr<Window> &window, const std::function<int()> &send)
    {
        show(window);
        const int reports = send();
        if (reports <= 0)
            hide();
        for (int i = 1; i < reports; ++i)
            show(window);
    }

    // The answers that come after the presenter is gone find no one to hide the loader.
    void hideAll()
    {
        while (!m_shown.isEmpty())
            hide();
    }

private:
    Step m_show;
    Step m_hide;
    QList<std::weak_ptr<Window>> m_shown;
};
