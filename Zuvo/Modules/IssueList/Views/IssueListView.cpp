/*
 * Stacks the outline and the no-issue text in one layout that shows a single one of them at a
 * time. The constructor builds both and starts on the outline; showIssues then switches between
 * them, and neither is ever rebuilt.
 */
#include "Modules/IssueList/Views/IssueListView.h"

#include "IssueCollections/Views/IssueOutlineView.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QLabel>
#include <QStackedLayout>

IssueListView::IssueListView(IssueOutlineDataSource *dataSource, QWidget *parent)
    : QWidget(parent)
    , m_outlineView(new IssueOutlineView(dataSource, this))
    , m_noIssueFoundTextField(new QLabel(this))
{
    using DataKitStrings::localized;
    setObjectName(QStringLiteral("IssueListView"));
    setMinimumWidth(200);
    m_outlineView->setObjectName(QStringLiteral("IssueListView.outlineView"));
    //% "Issues of the list"
    m_outlineView->setAccessibleName(localized(QT_TRID_NOOP("IssueListView_accessibleName"), "Issues of the list"));
    m_noIssueFoundTextField->setObjectName(QStringLiteral("IssueListView.noIssueFoundTextField"));
    //% "No issue matches this list."
    m_noIssueFoundTextField->setText(localized(QT_TRID_NOOP("IssueListView_no_issue_found"), "No issue matches this list."));
    m_noIssueFoundTextField->setAlignment(Qt::AlignCenter);
    m_noIssueFoundTextField->setWordWrap(true);
    m_noIssueFoundTextField->setFont(Appearance::font(Appearance::FontFace::regular, 16));
    // A copy: the colour is worked out from the label's own palette and takes effect only when the
    // copy is set back. This happens once, at construction.
    QPalette palette = m_noIssueFoundTextField->palette();
    palette.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette));
    m_noIssueFoundTextField->setPalette(palette);
    // Passing this installs the layout on the widget, which is where showIssues finds it again.
    auto *layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outlineView);
    layout->addWidget(m_noIssueFoundTextField);
    layout->setCurrentWidget(m_outlineView);
}

IssueListView::~IssueListView()
{
    traceDeinit("IssueListView");
}

void IssueListView::showIssues(bool show)
{
    // The cast is unchecked and holds because the constructor installs a QStackedLayout; another
    // kind of layout there needs a change here too.
    auto *layout = static_cast<QStackedLayout *>(this->layout());
    // The two members have unrelated pointer types, so one is cast to QWidget to give the
    // conditional a common type.
    layout->setCurrentWidget(show ? static_cast<QWidget *>(m_outlineView) : m_noIssueFoundTextField);
}
