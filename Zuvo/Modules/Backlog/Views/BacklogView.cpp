/*
 * Stacks the outline and a wrapped, centred text in one QStackedLayout, so that just one of them
 * shows at a time. The constructor builds both and starts on the outline; setHasContent later
 * switches between the two pages. Neither page is destroyed by a switch.
 */
#include "Modules/Backlog/Views/BacklogView.h"

#include "IssueCollections/Views/IssueOutlineView.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QLabel>
#include <QStackedLayout>

BacklogView::BacklogView(IssueOutlineDataSource *dataSource, QWidget *parent)
    : QWidget(parent)
    , m_outlineView(new IssueOutlineView(dataSource, this))
    , m_emptyTextField(new QLabel(this))
{
    setObjectName(QStringLiteral("BacklogView"));
    setMinimumWidth(200);
    m_outlineView->setObjectName(QStringLiteral("BacklogView.outlineView"));
    m_outlineView->setDrawsRowLines(false);
    //% "Backlog"
    m_outlineView->setAccessibleName(DataKitStrings::localized(QT_TRID_NOOP("BacklogView_accessibleName"), "Backlog"));
    m_emptyTextField->setObjectName(QStringLiteral("BacklogView.emptyTextField"));
    //% "There are no issues here."
    m_emptyTextField->setText(DataKitStrings::localized(QT_TRID_NOOP("BacklogView_empty"), "There are no issues here."));
    m_emptyTextField->setAlignment(Qt::AlignCenter);
    m_emptyTextField->setWordWrap(true);
    m_emptyTextField->setFont(Appearance::font(Appearance::FontFace::regular, 16));
    // The palette is copied from the label, changed in its text colour alone and set back, so the
    // other colours stay as they were.
    QPalette palette = m_emptyTextField->palette();
    palette.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette));
    m_emptyTextField->setPalette(palette);
    auto *layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outlineView);
    layout->addWidget(m_emptyTextField);
    layout->setCurrentWidget(m_outlineView);
}

void BacklogView::setHasContent(bool hasContent)
{
    // The cast relies on the constructor having installed a QStackedLayout as this widget's
    // layout; another kind of layout there would make it undefined behaviour.
    auto *layout = static_cast<QStackedLayout *>(this->layout());
    layout->setCurrentWidget(hasContent ? static_cast<QWidget *>(m_outlineView) : m_emptyTextField);
}
