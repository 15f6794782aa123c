/*
 * Shows the issue's status and actions as buttons and turns their clicks into calls on the
 * delegate. The constructor builds the buttons, draws their icons and connects them; configure
 * then fills in the status, the flag and watch marks and the tooltips from a view model. The row
 * decides nothing about the issue: a click is only passed on, and the next configure brings the
 * buttons in line with the result. Icons are drawn from the palette, so they are made anew
 * whenever it changes.
 */
#include "Modules/IssueDetail/Views/IssueDetailToolbarTableCellView.h"

#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Modules/IssueDetail/Views/IssueDetailIcons.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/SiteText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

IssueDetailToolbarTableCellView::IssueDetailToolbarTableCellView(QWidget *parent)
    : IssueDetailTableCellView(IssueDetailCellType::toolbar, parent)
{
    // The children's names below carry this same prefix, written out in full instead of being read
    // from objectName().
    setObjectName(u"IssueDetailToolbarTableCellView"_s);
    setFixedHeight(50);
    m_status = new QPushButton(this);
    m_status->setObjectName(u"IssueDetailToolbarTableCellView.statusButton"_s);
    m_status->setFont(Appearance::font(Appearance::FontFace::semibold, 14));
    // Right-to-left puts the icon after the text, so the arrow stands to the right of the status
    // name.
    m_status->setLayoutDirection(Qt::RightToLeft);
    //% "Change the status"
    m_status->setToolTip(localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_statusButton_tooltip"), "Change the status"));
    //% "Pull requests"
    m_pullRequests = makeButton(u"pullRequestsButton"_s,
        localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_pullRequestsButton_tooltip"), "Pull requests"));
    //% "Watch"
    m_watch = makeButton(u"watchButton"_s, localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_watchButton_tooltip"), "Watch"));
    // Being checkable, the button flips by itself on a click, before the delegate hears of it;
    // configure later sets it to the model's value.
    m_watch->setCheckable(true);
    //% "Flag"
    m_flag = makeButton(u"flagButton"_s, localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_flagButton_tooltip"), "Flag"));
    m_flag->setCheckable(true);
    //% "Copy the link"
    m_link = makeButton(u"linkButton"_s, localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_linkButton_tooltip"), "Copy the link"));
    //% "Open on the site"
    m_viewOnline = makeButton(u"viewOnlineButton"_s,
        localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_viewOnlineButton_tooltip"), "Open on the site"));
    //% "Open in a new window"
    m_expand = makeButton(u"expandButton"_s,
        localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_expandButton_tooltip"), "Open in a new window"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(30, 0, 30, 0);
    layout->setSpacing(10);
    layout->addWidget(m_status);
    layout->addStretch(1);
    // The order of this list is the order on screen, left to right, after the stretch that pushes
    // the group to the right edge.
    for (QToolButton *button : { m_pullRequests, m_watch, m_flag, m_link, m_viewOnline, m_expand })
        layout->addWidget(button);
    // Runs once all the buttons exist, because applyIcons uses each without a null test. A palette
    // change during the base constructor would not reach this class's changeEvent, so the first
    // icons have to be made here.
    applyIcons();

    // Wraps a delegate method without arguments in a click handler. The delegate is read at the
    // click, not at the connection, so it may be set after construction, as the view controller
    // does; with none set, the click does nothing. The handler copies the method pointer and so
    // outlives this local helper.
    const auto send = [this](void (IssueDetailCellDelegate::*call)()) {
        return [this, call] {
            if (IssueDetailCellDelegate *receiver = delegate.get())
                (receiver->*call)();
        };
    };
    // This handler and the pull requests one pass their button along, which the helper above
    // cannot do, so they are written out.
    connect(m_status, &QPushButton::clicked, this, [this] {
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->showTransitions(m_status);
    });
    connect(m_pullRequests, &QToolButton::clicked, this, [this] {
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->showPullRequests(m_pullRequests);
    });
    connect(m_watch, &QToolButton::clicked, this, send(&IssueDetailCellDelegate::toggleWatch));
    connect(m_flag, &QToolButton::clicked, this, send(&IssueDetailCellDelegate::toggleFlag));
    connect(m_link, &QToolButton::clicked, this, send(&IssueDetailCellDelegate::copyLink));
    connect(m_viewOnline, &QToolButton::clicked, this, send(&IssueDetailCellDelegate::viewOnline));
    connect(m_expand, &QToolButton::clicked, this, send(&IssueDetailCellDelegate::openInNewWindow));
}

QToolButton *IssueDetailToolbarTableCellView::makeButton(const QString &name, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    // Gives, for example, "IssueDetailToolbarTableCellView.watchButton" for the name
    // "watchButton".
    button->setObjectName(u"IssueDetailToolbarTableCellView."_s + name);
    button->setToolTip(toolTip);
    // The button shows an icon and no text, so this is what a screen reader has to go by.
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    // The same 18 × 18 as the pixmaps applyIcons draws for watch and flag, so those are not
    // scaled.
    button->setIconSize(QSize(18, 18));
    return button;
}

void IssueDetailToolbarTableCellView::applyIcons()
{
    const QPalette colours = palette();
    m_status->setIcon(IssueDetailIcons::icon(u"arrowdown-icon"_s, colours));
    m_pullRequests->setIcon(IssueDetailIcons::icon(u"pull-requests-icon"_s, colours));
    // One icon holds both drawings, and Qt picks the Off or On one by the button's checked state;
    // setChecked alone changes the picture, with no call to applyIcons.
    QIcon watch;
    watch.addPixmap(IssueDetailIcons::pixmap(u"eye-icon-off"_s, colours, QSize(18, 18)), QIcon::Normal, QIcon::Off);
    watch.addPixmap(IssueDetailIcons::pixmap(u"eye-icon-on"_s, colours, QSize(18, 18)), QIcon::Normal, QIcon::On);
    m_watch->setIcon(watch);
    QIcon flag;
    flag.addPixmap(IssueDetailIcons::pixmap(u"flag-icon-off"_s, colours, QSize(18, 18)), QIcon::Normal, QIcon::Off);
    flag.addPixmap(IssueDetailIcons::pixmap(u"flag-icon-on"_s, colours, QSize(18, 18)), QIcon::Normal, QIcon::On);
    m_flag->setIcon(flag);
    m_link->setIcon(IssueDetailIcons::icon(u"link-icon"_s, colours));
    m_viewOnline->setIcon(IssueDetailIcons::icon(u"globe-icon"_s, colours));
    m_expand->setIcon(IssueDetailIcons::icon(u"new-window-icon"_s, colours));
}

void IssueDetailToolbarTableCellView::changeEvent(QEvent *event)
{
    // The base goes first, so that palette() already holds the row's new colours when the icons
    // are drawn. Its own setPalette can send a nested PaletteChange through here, and the icons
    // are then made twice, which merely replaces them.
    IssueDetailTableCellView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
}

void IssueDetailToolbarTableCellView::configure(const IssueDetailToolbarTableCellViewModel &viewModel)
{
    // A missing status gives an empty button text. The shown text passes through SiteText::title,
    // while the accessible name takes the status as it came.
    m_status->setText(SiteText::title(viewModel.statusName.value_or(QString())));
    m_status->setAccessibleName(viewModel.statusName.value_or(QString()));
    const bool flagged = viewModel.isFlagged.value_or(false);
    // setChecked emits no clicked signal, so filling in the model's value does not call
    // toggleFlag; the same holds for watch below.
    m_flag->setChecked(flagged);
    // The tooltip names what the next click will do: "Remove the flag" on a flagged issue, "Flag"
    // on one that is not or whose state is unknown.
    m_flag->setToolTip(flagged
            //% "Remove the flag"
            ? localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_unflagButton_tooltip"), "Remove the flag")
            : localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_flagButton_tooltip"), "Flag"));
    const bool watching = viewModel.isWatching.value_or(false);
    m_watch->setChecked(watching);
    m_watch->setToolTip(watching
            //% "Stop watching"
            ? localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_unwatchButton_tooltip"), "Stop watching")
            : localized(QT_TRID_NOOP("IssueDetailToolbarTableCellView_watchButton_tooltip"), "Watch"));
    // The layout leaves no gap for a hidden button, and as the last in the row it lets the others
    // move to the right edge.
    m_expand->setVisible(viewModel.isWindowable);
}
