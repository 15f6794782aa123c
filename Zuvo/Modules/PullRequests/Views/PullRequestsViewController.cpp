/*
 * Passes the panel's loading and showing on to the presenter, and turns each answer that update
 * receives into what the panel shows. The presenter is held weakly, so every call locks it first
 * and does nothing once it is gone. The rows are not kept in a list of their own: rows() finds
 * them among the children of the stack view.
 */
#include "Modules/PullRequests/Views/PullRequestsViewController.h"

#include "Modules/PullRequests/Views/PullRequestView.h"
#include "Services/LogCategories.h"
#include "UI/ProgressIndicator.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

PullRequestsViewController::PullRequestsViewController(QObject *parent)
    : BaseViewController(parent)
{ }

PullRequestsViewController::~PullRequestsViewController()
{
    traceDeinit("PullRequestsViewController");
}

void PullRequestsViewController::viewDidLoad()
{
    // Installed before the presenter is told, so that a Show event that follows from its work is
    // not missed.
    rootView()->installEventFilter(this);
    if (const auto shown = presenter())
        shown->viewDidLoad();
}

bool PullRequestsViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Every Show event of the panel counts, so the presenter hears of each appearance and not just
    // the first.
    if (watched == viewIfLoaded() && event->type() == QEvent::Show) {
        if (const auto shown = presenter())
            shown->viewDidAppear();
    }
    return BaseViewController::eventFilter(watched, event);
}

QList<PullRequestView *> PullRequestsViewController::rows() const
{
    // The cast gives null for a view that is not there, which makes the result an empty list.
    auto *panel = qobject_cast<PullRequestsView *>(viewIfLoaded());
    return panel ? panel->stackView()->findChildren<PullRequestView *>(Qt::FindDirectChildrenOnly)
                 : QList<PullRequestView *>();
}

void PullRequestsViewController::update(const AllPullRequests &pullRequests)
{
    PullRequestsView *panel = rootView();
    if (!panel)
        return;
    using State = AllPullRequests::State;
    if (pullRequests.state == State::notReady)
        panel->progressIndicator()->startAnimation();
    else
        panel->progressIndicator()->stopAnimation();
    panel->emptyMessageTextField()->setVisible(pullRequests.state == State::none);
    panel->stackView()->setVisible(pullRequests.state == State::list);
    if (pullRequests.state == State::list) {
        // Deleting at once, not later, takes the old rows out of the layout and out of rows()
        // before new ones come in. The loop runs over a list of its own, so the vanishing children
        // do not disturb it.
        qDeleteAll(rows());
        for (qsizetype index = 0; index < pullRequests.pullRequests.size(); ++index) {
            auto *row = new PullRequestView(panel->stackView());
            row->configure(pullRequests.pullRequests.at(index));
            // A line goes between rows but not under the last: of three rows, 0 and 1 show theirs
            // and 2 hides it.
            row->separatorView()->setVisible(index + 1 < pullRequests.pullRequests.size());
            panel->stackLayout()->addWidget(row);
        }
    }
    panel->adjustSize();
    // The popover that holds the panel follows its new height.
    if (QWidget *window = panel->window(); window != panel && window->isVisible())
        window->adjustSize();
}
