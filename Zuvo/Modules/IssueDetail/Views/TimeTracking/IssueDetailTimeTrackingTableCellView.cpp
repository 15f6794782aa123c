/*
 * Shows the time tracking of an issue: a bar, the logged and remaining times, and a work log that
 * opens and closes. The constructor builds the fixed widgets and passes button clicks to the
 * delegate, while configure() fills everything from a view model. Opening the history takes a
 * round trip: the click turns the arrow and tells the delegate, and the rows appear when
 * configure() is next called with isHistoryVisible set. The image loader has to be set before that
 * call, since each row receives it there.
 */
#include "Modules/IssueDetail/Views/TimeTracking/IssueDetailTimeTrackingTableCellView.h"

#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Modules/IssueDetail/Views/TimeTracking/WorklogView.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/TimeTrackingBarView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

// Gives the caption in bold followed by the value, both escaped because the labels show rich text.
// A missing value and an empty one both read "-": "Logged" with "2h" gives "Logged 2h", and with
// no value "Logged -".
QString valueText(const QString &caption, const std::optional<QString> &value)
{
    return u"<b>"_s + caption.toHtmlEscaped() + u"</b> "_s + (value && !value->isEmpty() ? *value : u"-"_s).toHtmlEscaped();
}

} // namespace

IssueDetailTimeTrackingTableCellView::IssueDetailTimeTrackingTableCellView(QWidget *parent)
    : IssueDetailTableCellView(IssueDetailCellType::timeTracking, parent)
{
    setObjectName(u"IssueDetailTimeTrackingTableCellView"_s);
    m_addWorklog = makeAddButton(u"IssueDetailTimeTrackingTableCellView.addWorklogButton"_s,
        //% "Log work"
        localized(QT_TRID_NOOP("IssueDetailTimeTrackingTableCellView_addWorklog_tooltip"), "Log work"));
    //% "Time tracking"
    QVBoxLayout *content = makeSection(localized(QT_TRID_NOOP("IssueDetailTimeTrackingTableCellView_title"), "Time tracking"), m_addWorklog);
    m_bar = new TimeTrackingBarView(this);
    m_bar->setFixedHeight(8);
    m_timeLogged = new QLabel(this);
    m_timeLogged->setObjectName(u"IssueDetailTimeTrackingTableCellView.timeLoggedTextField"_s);
    m_timeLogged->setFont(Appearance::font(Appearance::FontFace::regular, 13));
    m_timeLeft = new QLabel(this);
    m_timeLeft->setObjectName(u"IssueDetailTimeTrackingTableCellView.timeLeftTextField"_s);
    m_timeLeft->setFont(Appearance::font(Appearance::FontFace::regular, 13));
    //% "Set the estimate"
    m_setEstimate = new QPushButton(localized(QT_TRID_NOOP("IssueDetailTimeTrackingTableCellView_setEstimate"), "Set the estimate"), this);
    m_setEstimate->setObjectName(u"IssueDetailTimeTrackingTableCellView.setEstimateButton"_s);
    m_history = new QToolButton(this);
    m_history->setObjectName(u"IssueDetailTimeTrackingTableCellView.historyButton"_s);
    // Being checkable, the button flips its state before clicked is emitted, and the signal
    // carries the new state. The handler below relies on this for its open argument.
    m_history->setCheckable(true);
    m_history->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_history->setArrowType(Qt::RightArrow);
    m_history->setAutoRaise(true);
    //% "Work log"
    m_history->setText(localized(QT_TRID_NOOP("IssueDetailTimeTrackingTableCellView_history"), "Work log"));
    m_historyView = new QWidget(this);
    // This layout belongs to m_historyView, so hiding that one widget hides every row and the
    // spacing above them. configure() reaches it again through layout().
    auto *history = new QVBoxLayout(m_historyView);
    history->setContentsMargins(0, 6, 0, 0);
    history->setSpacing(20);

    content->addWidget(m_bar);
    auto *times = new QHBoxLayout;
    times->addWidget(m_timeLogged);
    // The stretch pushes the estimate button and the time left to the right edge, with the time
    // logged staying at the left.
    times->addStretch(1);
    times->addWidget(m_setEstimate);
    times->addWidget(m_timeLeft);
    content->addLayout(times);
    content->addWidget(m_history, 0, Qt::AlignLeft);
    content->addWidget(m_historyView);
    // The history starts closed, matching the unchecked button and its right-pointing arrow.
    m_historyView->hide();

    connect(m_addWorklog, &QToolButton::clicked, this, [this] {
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->showAddWorklog(m_addWorklog);
    });
    connect(m_setEstimate, &QPushButton::clicked, this, [this] {
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->showSetEstimate(m_setEstimate);
    });
    // Nothing is built or shown here besides the arrow. If the delegate does not answer with a new
    // configure(), the rows stay as they were.
    connect(m_history, &QToolButton::clicked, this, [this](bool open) {
        m_history->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        if (IssueDetailCellDelegate *receiver = delegate.get()) {
            if (open)
                receiver->showTimeTrackingHistory();
            else
                receiver->hideTimeTrackingHistory();
        }
    });
}

// May be called again and again on the same cell: the old rows are deleted first, then each widget
// is set from the new view model.
void IssueDetailTimeTrackingTableCellView::configure(const IssueDetailTimeTrackingTableCellViewModel &viewModel)
{
    m_viewModel = viewModel;
    qDeleteAll(m_worklogViews);
    m_worklogViews.clear();
    //% "Logged"
    m_timeLogged->setText(valueText(localized(QT_TRID_NOOP("IssueDetailTimeTrackingTableCellView_time_logged"), "Logged"),
        viewModel.timeSpent));
    //% "Left"
    m_timeLeft->setText(valueText(localized(QT_TRID_NOOP("IssueDetailTimeTrackingTableCellView_time_left"), "Left"),
        viewModel.remainingEstimate));
    // The bar works from seconds, while the labels above use the ready-made texts; neither is
    // derived from the other.
    m_bar->setValues(viewModel.originalEstimateSeconds, viewModel.timeSpentSeconds);
    // setChecked() does not emit clicked, so setting the state here does not call the delegate
    // back.
    m_history->setChecked(viewModel.isHistoryVisible);
    m_history->setArrowType(viewModel.isHistoryVisible ? Qt::DownArrow : Qt::RightArrow);
    // An issue without work logs has neither the button nor the history area, even if
    // isHistoryVisible is true.
    m_history->setVisible(!viewModel.worklogs.isEmpty());
    // The rows are made only while the history is open.
    if (viewModel.isHistoryVisible) {
        for (const Worklog *worklog : viewModel.worklogs) {
            auto *row = new WorklogView(m_historyView);
            row->configure(worklog, m_loader);
            m_historyView->layout()->addWidget(row);
            m_worklogViews.append(row);
        }
    }
    m_historyView->setVisible(viewModel.isHistoryVisible && !viewModel.worklogs.isEmpty());
    updateGeometry();
}

// Drops the rows and the stored view model; labels, bar and button keep their last state until the
// next configure().
void IssueDetailTimeTrackingTableCellView::prepareForReuse()
{
    qDeleteAll(m_worklogViews);
    m_worklogViews.clear();
    m_viewModel.reset();
}
