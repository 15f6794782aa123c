/*
 * Creates the panel's widgets with the row list and the empty text hidden, stacks them top to
 * bottom in setupConstraints and colours its two labels from the palette. It makes no rows and
 * never picks what to show: the caller does both through the accessors, by filling stackLayout and
 * switching the spinner, the list and the empty text.
 */
#include "Modules/PullRequests/Views/PullRequestsView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ProgressIndicator.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

// The row layout is built on m_stackView, so that member must stay declared before it: members are
// initialized in the order of the class, not of this list.
PullRequestsView::PullRequestsView(QWidget *parent)
    : PopoverView(parent)
    //% "Pull requests"
    , m_titleTextField(
          new QLabel(localized(QT_TRID_NOOP("PullRequestsView_title"), "Pull requests").toUpper(), this))
    , m_progressIndicator(new ProgressIndicator(this))
    , m_stackView(new QWidget(this))
    , m_stackLayout(new QVBoxLayout(m_stackView))
    , m_emptyMessageTextField(new QLabel(
          //% "No pull request is linked to this issue."
          localized(QT_TRID_NOOP("PullRequestsView_empty"), "No pull request is linked to this issue."),
          this))
{
    setObjectName(u"PullRequestsView"_s);
    m_titleTextField->setTextFormat(Qt::PlainText);
    m_titleTextField->setFont(Appearance::font(Appearance::FontFace::semibold, 12));
    m_progressIndicator->setFixedSize(20, 20);
    m_stackView->setObjectName(u"PullRequestsView.stackView"_s);
    m_stackView->setFixedWidth(listWidth);
    m_stackView->hide();
    m_stackLayout->setContentsMargins(0, 0, 0, 0);
    m_stackLayout->setSpacing(10);
    m_emptyMessageTextField->setTextFormat(Qt::PlainText);
    m_emptyMessageTextField->setFont(Appearance::systemFont(12));
    m_emptyMessageTextField->hide();
    // Needs both labels to exist, so it comes last. A virtual call in a constructor stops at this
    // class, which is enough here as the class is final.
    applyColors();
}

PullRequestsView::~PullRequestsView()
{
    traceDeinit("PullRequestsView");
}

void PullRequestsView::setupConstraints(QObject *)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(10);
    layout->addWidget(m_titleTextField);
    layout->addWidget(m_progressIndicator, 0, Qt::AlignHCenter);
    layout->addWidget(m_stackView);
    layout->addWidget(m_emptyMessageTextField);
    layout->addStretch(1);
    // The margins come on top of the list width: 500 + 2 * 10 = 520, so a row gets the full 500.
    setFixedWidth(listWidth + 2 * margin);
}

void PullRequestsView::applyColors()
{
    // Works on a copy of the label's palette and changes only WindowText, so the other roles stay
    // as they were; the colour itself is chosen by the panel's palette.
    QPalette title = m_titleTextField->palette();
    title.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette()));
    m_titleTextField->setPalette(title);
    QPalette empty = m_emptyMessageTextField->palette();
    empty.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textPrimary, palette()));
    m_emptyMessageTextField->setPalette(empty);
}
