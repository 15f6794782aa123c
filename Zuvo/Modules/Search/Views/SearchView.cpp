/*
 * Builds the search pane as one column: the query header with its foldable editor, a thin line,
 * and a results area that shows one of three pages, the outline, a progress indicator or a text.
 * showResults, showProgress and showText each switch the page and start or stop the indicator in
 * the same step, so it is animated only while its page is the current one. The constructor ends on
 * the text page. No button is connected to an action here.
 */
#include "Modules/Search/Views/SearchView.h"

#include "IssueCollections/Views/IssueOutlineView.h"
#include "Modules/CreateQuery/Views/QueryPredicateEditor.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ProgressIndicator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

using DataKitStrings::localized;

// Members are initialised in the order the class declares them, not in the order of this list.
// m_queryWrapperView must therefore be declared before the widgets that take it as their parent,
// and m_progressPage before m_progressIndicator. The predicate editor and the results layout start
// without a parent and get their owner further down.
SearchView::SearchView(IssueOutlineDataSource *dataSource, QWidget *parent)
    : QWidget(parent)
    , m_queryWrapperView(new QFrame(this))
    , m_disclosurePredicateEditorButton(new QToolButton(m_queryWrapperView))
    , m_titleTextField(new QLabel(m_queryWrapperView))
    , m_searchButton(new QPushButton(m_queryWrapperView))
    , m_menuButton(new QToolButton(m_queryWrapperView))
    , m_addCompoundButton(new QPushButton(m_queryWrapperView))
    , m_predicateEditor(new QueryPredicateEditor)
    , m_predicateScrollView(new QScrollArea(m_queryWrapperView))
    , m_editorArea(new QWidget(m_queryWrapperView))
    , m_outlineView(new IssueOutlineView(dataSource, this))
    , m_progressPage(new QWidget(this))
    , m_progressIndicator(new ProgressIndicator(m_progressPage))
    , m_emptyTextField(new QLabel(this))
    , m_results(new QStackedLayout)
{
    setObjectName(QStringLiteral("SearchView"));
    setMinimumWidth(200);

    m_queryWrapperView->setObjectName(QStringLiteral("SearchView.queryWrapperView"));
    m_queryWrapperView->setFrameShape(QFrame::NoFrame);
    m_queryWrapperView->setAutoFillBackground(true);

    m_disclosurePredicateEditorButton->setObjectName(QStringLiteral("SearchView.disclosurePredicateEditorButton"));
    // Checked with a down arrow is the state setPredicateEditorShown(true) leaves, and it matches
    // the editor area, which is not hidden at the start. Being checkable, the button flips its own
    // check mark on a click, but the arrow and the area change only through that method.
    m_disclosurePredicateEditorButton->setCheckable(true);
    m_disclosurePredicateEditorButton->setChecked(true);
    m_disclosurePredicateEditorButton->setArrowType(Qt::DownArrow);
    m_disclosurePredicateEditorButton->setAutoRaise(true);
    //% "Show the query"
    m_disclosurePredicateEditorButton->setAccessibleName(
        localized(QT_TRID_NOOP("SearchView_disclosure_accessibleName"), "Show the query"));

    m_titleTextField->setObjectName(QStringLiteral("SearchView.titleTextField"));
    //% "Search"
    m_titleTextField->setText(localized(QT_TRID_NOOP("SearchView_title"), "Search"));
    m_titleTextField->setFont(Appearance::font(Appearance::FontFace::semibold, 13));

    m_searchButton->setObjectName(QStringLiteral("SearchView.searchButton"));
    //% "Search"
    m_searchButton->setText(localized(QT_TRID_NOOP("SearchView_search"), "Search"));
    m_searchButton->setFont(Appearance::systemFont(12));

    m_menuButton->setObjectName(QStringLiteral("SearchView.menuButton"));
    m_menuButton->setText(QStringLiteral("..."));
    //% "More"
    m_menuButton->setAccessibleName(localized(QT_TRID_NOOP("SearchView_menu_accessibleName"), "More"));

    m_addCompoundButton->setObjectName(QStringLiteral("SearchView.addCompoundButton"));
    //% "Add Group"
    m_addCompoundButton->setText(localized(QT_TRID_NOOP("CreateQueryView_addCompound_title"), "Add Group"));
    m_addCompoundButton->setFont(Appearance::systemFont(11));

    m_predicateEditor->setObjectName(QStringLiteral("SearchView.predicateEditor"));
    m_predicateEditor->setAutoFillBackground(false);
    m_predicateScrollView->setObjectName(QStringLiteral("SearchView.predicateScrollView"));
    // The scroll area takes ownership of the editor here, which was created without a parent.
    m_predicateScrollView->setWidget(m_predicateEditor);
    // The editor is stretched to the width of the viewport and scrolls only once its minimum size
    // no longer fits.
    m_predicateScrollView->setWidgetResizable(true);
    m_predicateScrollView->setFrameShape(QFrame::NoFrame);
    // Rows wider than a narrow column scroll sideways rather than lose their ends.
    m_predicateScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_predicateScrollView->setMaximumHeight(editorVisibleHeight);
    m_predicateScrollView->viewport()->setAutoFillBackground(false);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(5, 10, 10, 0);
    header->setSpacing(2);
    header->addWidget(m_disclosurePredicateEditorButton);
    header->addWidget(m_titleTextField);
    // The stretch takes the spare width, which keeps the title at the left and the search and menu
    // buttons at the right edge.
    header->addStretch(1);
    header->addWidget(m_searchButton);
    header->addWidget(m_menuButton);

    auto *editor = new QHBoxLayout(m_editorArea);
    editor->setContentsMargins(0, 0, 10, 0);
    editor->addWidget(m_predicateScrollView, 1);
    editor->addWidget(m_addCompoundButton, 0, Qt::AlignTop);

    // The header sits directly in the wrapper and not in m_editorArea, so folding the editor
    // leaves the title and buttons in place. The layout skips a hidden widget together with its
    // spacing, and the wrapper shrinks to the header.
    auto *query = new QVBoxLayout(m_queryWrapperView);
    query->setContentsMargins(0, 0, 0, 8);
    query->setSpacing(10);
    query->addLayout(header);
    query->addWidget(m_editorArea);

    m_outlineView->setObjectName(QStringLiteral("SearchView.outlineView"));
    //% "Search results"
    m_outlineView->setAccessibleName(localized(QT_TRID_NOOP("SearchView_outline_accessibleName"), "Search results"));

    m_progressIndicator->setFixedSize(20, 20);
    auto *progress = new QVBoxLayout(m_progressPage);
    progress->addWidget(m_progressIndicator, 0, Qt::AlignCenter);

    m_emptyTextField->setObjectName(QStringLiteral("SearchView.emptyTextField"));
    //% "No issue holds this text."
    m_emptyTextField->setText(localized(QT_TRID_NOOP("SearchView_empty"), "No issue holds this text."));
    m_emptyTextField->setAlignment(Qt::AlignCenter);
    m_emptyTextField->setWordWrap(true);
    m_emptyTextField->setMargin(20);
    m_emptyTextField->setFont(Appearance::font(Appearance::FontFace::regular, 16));
    // Changing a copy of the palette recolours this label alone. The same copy is the reference
    // for the separator's colour below.
    QPalette palette = m_emptyTextField->palette();
    palette.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette));
    m_emptyTextField->setPalette(palette);

    // Pages are chosen by widget and not by index, so their order matters only in that the first
    // one added becomes current by itself.
    m_results->addWidget(m_outlineView);
    m_results->addWidget(m_progressPage);
    m_results->addWidget(m_emptyTextField);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral("background: %1; border: none;")
                                 .arg(Appearance::color(Appearance::Color::lightBorder, palette).name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_queryWrapperView);
    layout->addWidget(separator);
    // This gives the parentless results layout its owner, and the stretch of 1 hands it all the
    // height the query part and the line leave over.
    layout->addLayout(m_results, 1);
    // Without this call the outline, added first, would be the page shown before any search.
    showText(m_emptyTextField->text());
}

SearchView::~SearchView()
{
    traceDeinit("SearchView");
}

// Keeps the area, the check mark and the arrow in step: false hides the area, unchecks the button
// and turns the arrow right. setChecked signals only a real change, so a slot that calls back with
// the same value does not loop.
void SearchView::setPredicateEditorShown(bool shown)
{
    m_editorArea->setVisible(shown);
    m_disclosurePredicateEditorButton->setChecked(shown);
    m_disclosurePredicateEditorButton->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
}

bool SearchView::isPredicateEditorShown() const
{
    // isHidden reads the area's own flag. isVisible would also be false while the pane or its
    // window is not on screen, and would report an unfolded editor as folded.
    return !m_editorArea->isHidden();
}

void SearchView::showResults()
{
    m_progressIndicator->stopAnimation();
    m_results->setCurrentWidget(m_outlineView);
}

void SearchView::showProgress()
{
    m_progressIndicator->startAnimation();
    m_results->setCurrentWidget(m_progressPage);
}

// The text replaces the label's previous one for good, including the wording set in the
// constructor; a caller that wants that wording back has to pass it again.
void SearchView::showText(const QString &text)
{
    m_progressIndicator->stopAnimation();
    m_emptyTextField->setText(text);
    m_results->setCurrentWidget(m_emptyTextField);
}
