/*
 * Builds the sheet's widgets and keeps the scroll area wide enough for the rows in it. The
 * constructor creates and styles the widgets, and setupConstraints then places them in layouts.
 * Afterwards the view watches its editor for layout requests, measures the rows again in
 * fitEditorWidth and signals when the least width has changed. Texts that depend on what is being
 * created are left unset here: the title, the name label and the save button.
 */
#include "Modules/CreateQuery/Views/CreateQueryView.h"

#include "Modules/CreateQuery/Views/QueryPredicateEditor.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QEvent>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

CreateQueryView::CreateQueryView(QWidget *parent)
    : QWidget(parent)
    , m_predicateEditor(new QueryPredicateEditor)
    , m_predicateScrollView(new QScrollArea(this))
    , m_titleTextField(new QLabel(this))
    , m_filterNameTitleTextField(new QLabel(this))
    , m_filterNameTextField(new QLineEdit(this))
    , m_predicateEditorTitleTextField(new QLabel(this))
    , m_box(new QFrame(this))
    , m_helpButton(new QToolButton(this))
    , m_addCompoundButton(new QPushButton(this))
    , m_cancelButton(new QPushButton(this))
    , m_saveButton(new QPushButton(this))
{
    using DataKitStrings::localized;
    setObjectName(u"CreateQueryView"_s);
    m_titleTextField->setObjectName(u"CreateQuery.titleTextField"_s);
    m_titleTextField->setFont(Appearance::font(Appearance::FontFace::semibold, 13));
    m_filterNameTitleTextField->setFont(Appearance::font(Appearance::FontFace::regular, 13));
    m_filterNameTextField->setObjectName(u"CreateQuery.filterNameTextField"_s);
    m_filterNameTextField->setFixedWidth(200);
    // Ties the label to the field, so that a mnemonic in the label's text moves the focus there.
    m_filterNameTitleTextField->setBuddy(m_filterNameTextField);
    m_predicateEditorTitleTextField->setFont(Appearance::font(Appearance::FontFace::regular, 13));
    //% "Show the issues that match these conditions:"
    m_predicateEditorTitleTextField->setText(localized(QT_TRID_NOOP("CreateQueryView_predicateEditorTitleTextField"),
        "Show the issues that match these conditions:"));

    m_box->setObjectName(u"CreateQuery.box"_s);
    m_box->setFrameShape(QFrame::StyledPanel);
    m_predicateScrollView->setObjectName(u"CreateQuery.predicateScrollView"_s);
    // The editor was made without a parent; the scroll area takes ownership of it here.
    m_predicateScrollView->setWidget(m_predicateEditor);
    m_predicateScrollView->setWidgetResizable(true);
    m_predicateScrollView->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar, rows wider than the area would be cut off out of reach, which is why
    // fitEditorWidth has to raise the minimum width.
    m_predicateScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_predicateScrollView->setMinimumWidth(minimumEditorWidth);
    m_predicateScrollView->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the background filling of its widget on.
    m_predicateEditor->setAutoFillBackground(false);
    m_predicateEditor->installEventFilter(this);

    m_helpButton->setObjectName(u"CreateQuery.helpButton"_s);
    m_helpButton->setText(u"?"_s);
    //% "Help on the query builder"
    m_helpButton->setAccessibleName(localized(QT_TRID_NOOP("CreateQueryView_help"), "Help on the query builder"));
    m_helpButton->setToolTip(m_helpButton->accessibleName());
    m_helpButton->setMinimumSize(24, 24);
    m_addCompoundButton->setObjectName(u"CreateQuery.addCompoundButton"_s);
    //% "Add Group"
    m_addCompoundButton->setText(localized(QT_TRID_NOOP("CreateQueryView_addCompound_title"), "Add Group"));
    m_addCompoundButton->setFont(Appearance::systemFont(11));
    m_cancelButton->setObjectName(u"CreateQuery.cancelButton"_s);
    //% "Cancel"
    m_cancelButton->setText(localized(QT_TRID_NOOP("CreateQueryView_cancel_title"), "Cancel"));
    // Measured after the text is set, so a long translation widens the button: a hint of 96 gives
    // 96, a hint of 60 gives 80.
    m_cancelButton->setFixedWidth(std::max(80, m_cancelButton->sizeHint().width()));
    m_saveButton->setObjectName(u"CreateQuery.saveButton"_s);
    m_saveButton->setDefault(true);
    m_saveButton->setAutoDefault(true);
    // Only a minimum, since the text comes later and may need more.
    m_saveButton->setMinimumWidth(80);
}

CreateQueryView::~CreateQueryView()
{
    traceDeinit("CreateQueryView");
}

bool CreateQueryView::eventFilter(QObject *watched, QEvent *event)
{
    // A row added, indented or showing a wider control asks its editor for a new layout.
    if (watched == m_predicateEditor && event->type() == QEvent::LayoutRequest)
        fitEditorWidth();
    // The event is passed on, because the editor and the scroll area need the same layout request.
    return QWidget::eventFilter(watched, event);
}

void CreateQueryView::fitEditorWidth()
{
    // The vertical bar's width is counted even while it is hidden, so its appearance does not
    // cover the end of a row. With a bar of 15 and no frame, rows of 560 need 575, while rows of
    // 400 need 415 and get the minimum of 500.
    const int rows = m_predicateEditor->minimumSizeHint().width() + 2 * m_predicateScrollView->frameWidth()
                     + m_predicateScrollView->verticalScrollBar()->sizeHint().width();
    const int width = std::max(minimumEditorWidth, rows);
    // Layout requests come often; leaving here when the width is the same keeps the signal for
    // real changes. The width may also shrink again, down to minimumEditorWidth.
    if (width == m_predicateScrollView->minimumWidth())
        return;
    m_predicateScrollView->setMinimumWidth(width);
    // The view's least size counts the box's new one at once, not a layout pass later.
    m_box->updateGeometry();
    emit minimumSizeChanged();
}

// Meant to run once for a view, as a widget holds one layout and Qt refuses a second. The inner
// layouts are made without a parent and get one when they are added.
void CreateQueryView::setupConstraints(QObject *)
{
    auto *name = new QHBoxLayout;
    name->setSpacing(10);
    name->addWidget(m_filterNameTitleTextField);
    name->addWidget(m_filterNameTextField);
    // Takes the spare width, so the fixed-width name field stays next to its label.
    name->addStretch(1);

    auto *boxTitle = new QHBoxLayout;
    boxTitle->addWidget(m_predicateEditorTitleTextField);
    boxTitle->addStretch(1);
    boxTitle->addWidget(m_addCompoundButton);
    auto *box = new QVBoxLayout(m_box);
    box->setContentsMargins(10, 8, 6, 6);
    box->setSpacing(6);
    box->addLayout(boxTitle);
    box->addWidget(m_predicateScrollView, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_helpButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(8);
    layout->addWidget(m_titleTextField);
    layout->addLayout(name);
    // The stretch here and on the scroll area sends extra height to the rows, while the title,
    // name and buttons keep theirs.
    layout->addWidget(m_box, 1);
    layout->addLayout(buttons);
}
