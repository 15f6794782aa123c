/*
 * Lays out and paints the inline new-issue row: the summary with its delete button, a stack of
 * editor views, and the Add button with its progress indicator. The constructor makes and styles
 * the parts; setupConstraints then puts them into layouts and ties the summary's text to the row's
 * height, so it has to run before the row is measured. Changes of the text or of the editor views
 * call updateGeometry and emit heightChanged. The editor views belong to others, so the row
 * unparents them and does not delete them.
 */
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ProgressIndicator.h"
#include "UI/RoundedView.h"
#include "UI/TextView.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Appearance::Color;

namespace {

constexpr qreal cornerRadius = 5;

QIcon closeIcon(const QPalette &palette)
{
    // A thin grey cross.
    QPixmap pixmap(QSize(19, 19) * 2);
    // The pixmap has 38 x 38 pixels; with a ratio of 2 the painter works in 19 x 19 units, so a
    // cross from 6 to 13 leaves 6 units free on each side.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Appearance::color(Color::textSecondary, palette), 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6, 6), QPointF(13, 13));
    painter.drawLine(QPointF(13, 6), QPointF(6, 13));
    return QIcon(pixmap);
}

} // namespace

// Members are initialised in the order the class declares them, so m_stackView has to be declared
// before m_stackLayout, which is installed on it.
NewIssueTableCellView::NewIssueTableCellView(Style style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_colorView(new RoundedView(this))
    , m_summaryTextView(new TextView(this))
    , m_deleteButton(new QToolButton(this))
    , m_stackView(new QWidget(this))
    , m_stackLayout(new QVBoxLayout(m_stackView))
    , m_addButton(new QPushButton(this))
    , m_progressIndicator(new ProgressIndicator(this))
{
    setObjectName(u"NewIssueTableCellViewReuseIdentifier"_s);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_StyledBackground, false);

    m_colorView->setCornerRadius(cornerRadius);
    m_colorView->setRoundedCorners({ Corner::topLeft, Corner::bottomLeft });
    m_colorView->setFixedWidth(3);
    m_colorView->setVisible(style == Style::card);

    m_summaryTextView->setObjectName(u"NewIssueTableCellView.summaryTextView"_s);
    m_summaryTextView->setAccessibleName(u"NewIssueTableCellView.summaryTextView"_s);
    m_summaryTextView->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    // Formatted text that is pasted goes in as plain text.
    m_summaryTextView->setAcceptRichText(false);
    m_summaryTextView->setFrameShape(QFrame::NoFrame);
    // No scroll bars, since the row grows with its text through heightForWidth.
    m_summaryTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summaryTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints no background, so the body drawn in paintEvent shows through;
    // applyPalette makes the Base colour transparent for the same reason.
    m_summaryTextView->viewport()->setAutoFillBackground(false);
    m_summaryTextView->setMinimumHeight(30);
    // Return, Escape and Tab end the summary (the focus goes to the first editor); none of
    // them is typed into it.
    m_summaryTextView->keycodesToSubmitEditing
        = QList<KeyEntry> { { Qt::Key_Return, noModifierFlags }, { Qt::Key_Enter, Qt::KeypadModifier },
              { Qt::Key_Escape, noModifierFlags }, { Qt::Key_Tab, noModifierFlags } };
    //% "What needs to be done?"
    m_summaryTextView->setPlaceholderText(
        DataKitStrings::localized(QT_TRID_NOOP("NewIssueTableCellView_summary_placeholder"), "What needs to be done?"));
    // The layouts ask a widget for its height at a given width only if its policy says that it has
    // one.
    QSizePolicy summaryPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    summaryPolicy.setHeightForWidth(true);
    m_summaryTextView->setSizePolicy(summaryPolicy);

    m_deleteButton->setObjectName(u"NewIssueTableCellView.deleteButton"_s);
    m_deleteButton->setAutoRaise(true);
    m_deleteButton->setFixedSize(19, 19);
    m_deleteButton->setIconSize(QSize(19, 19));
    m_deleteButton->setCursor(Qt::PointingHandCursor);
    //% "Discard the new issue"
    m_deleteButton->setToolTip(
        DataKitStrings::localized(QT_TRID_NOOP("NewIssueTableCellView_deleteButton_tooltip"), "Discard the new issue"));
    m_deleteButton->setAccessibleName(m_deleteButton->toolTip());

    m_stackLayout->setContentsMargins(0, 0, 0, 0);
    m_stackLayout->setSpacing(8);
    m_stackView->setObjectName(u"NewIssueTableCellView.stackView"_s);

    //% "Add"
    m_addButton->setText(DataKitStrings::localized(QT_TRID_NOOP("NewIssueTableCellView_pickIssueType_add"), "Add"));
    m_addButton->setObjectName(u"NewIssueTableCellView.addIssueButton"_s);
    m_addButton->setAccessibleName(m_addButton->text());
    m_addButton->setFixedSize(100, 30);
    m_addButton->setDefault(false);
    // In a dialog, a push button is auto-default unless told otherwise, and Return pressed in
    // another field could then trigger it.
    m_addButton->setAutoDefault(false);
    m_progressIndicator->setFixedSize(15, 15);
    // Comes last because it colours parts made above; later palette changes arrive through
    // changeEvent.
    applyPalette();
}

NewIssueTableCellView::~NewIssueTableCellView()
{
    // The editor views are their modules': they leave with the row, not with it.
    for (const QPointer<QWidget> &view : std::as_const(m_customFieldsViews)) {
        // QWidget's destructor deletes the children that remain after this body, so each editor
        // view has to lose its parent here. Without a parent it would be a window of its own,
        // hence the hide().
        if (view) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    traceDeinit("NewIssueTableCellView");
}

// Meant to be called once: a widget takes only one layout, and a second call would also connect
// the text's signal twice.
void NewIssueTableCellView::setupConstraints(QObject *)
{
    const int right = m_style == Style::card ? 10 : 20;
    const int stackRight = m_style == Style::card ? 20 : 30;
    auto *outer = new QHBoxLayout(this);
    // A card keeps room for its shadow.
    const int inset = m_style == Style::card ? 2 : 0;
    outer->setContentsMargins(inset, inset, inset, inset);
    outer->setSpacing(10);
    outer->addWidget(m_colorView);
    auto *content = new QVBoxLayout;
    // In a card, the inset of 2, the bar of 3 and the spacing of 10 start the content at 15.
    // Otherwise the bar is hidden and takes neither width nor spacing, so the content brings its
    // own margin of 10.
    content->setContentsMargins(m_style == Style::card ? 0 : 10, 10, 0, 10);
    content->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, right, 0);
    top->setSpacing(10);
    top->addWidget(m_summaryTextView, 1);
    top->addWidget(m_deleteButton, 0, Qt::AlignTop);
    content->addLayout(top);
    auto *stackRow = new QHBoxLayout;
    // 20 - 10 = 10 for a card and 30 - 10 = 20 otherwise, the same right margins as the top row
    // has.
    stackRow->setContentsMargins(0, 0, stackRight - 10, 0);
    stackRow->addWidget(m_stackView);
    content->addLayout(stackRow);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addWidget(m_addButton);
    bottom->addWidget(m_progressIndicator);
    bottom->addStretch(1);
    content->addLayout(bottom);
    outer->addLayout(content, 1);
    setMinimumHeight(minimumHeight);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // updateGeometry comes first, so the layout around the row already knows its size is out of
    // date when listeners of heightChanged ask for it.
    connect(m_summaryTextView->document(), &QTextDocument::contentsChanged, this, [this] {
        updateGeometry();
        emit heightChanged();
    });
}

QList<QWidget *> NewIssueTableCellView::customFieldsViews() const
{
    QList<QWidget *> views;
    for (const QPointer<QWidget> &view : m_customFieldsViews) {
        if (view)
            views.append(view.data());
    }
    return views;
}

void NewIssueTableCellView::addCustomFieldView(QWidget *view)
{
    if (!view)
        return;
    // Views destroyed by their modules leave null pointers behind; they are dropped before the new
    // view is looked up.
    m_customFieldsViews.removeAll(nullptr);
    if (!m_customFieldsViews.contains(view))
        m_customFieldsViews.append(view);
    // A fixed vertical policy holds the editor at its hinted height, so spare height in the row
    // does not stretch it.
    view->setSizePolicy(view->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    m_stackLayout->addWidget(view);
    // Needed for a view that comes back, since setCustomFieldViews hides the ones it takes out.
    view->show();
    updateGeometry();
    emit heightChanged();
}

bool NewIssueTableCellView::focusNextPrevChild(bool next)
{
    // The row's fields in the order they are shown: the summary, each editor's own fields,
    // the Add button.
    QList<QWidget *> fields { m_summaryTextView };
    for (QWidget *view : customFieldsViews()) {
        // A field with a focus proxy is left out: the focus would land on the proxy, and indexOf
        // below would not find the field.
        for (QWidget *field : view->findChildren<QWidget *>()) {
            if (field->isVisibleTo(this) && field->isEnabled() && (field->focusPolicy() & Qt::TabFocus)
                && !field->focusProxy())
                fields.append(field);
        }
    }
    fields.append(m_addButton);
    const qsizetype at = fields.indexOf(QApplication::focusWidget());
    // With the summary, two editor fields and Add, the positions are 0 to 3. Tab on Add gives 4
    // and Backtab on the summary gives -1; both fall through to QWidget, which moves the focus out
    // of the row. So does a focus widget that is not in the list, at -1.
    const qsizetype to = at < 0 ? -1 : at + (next ? 1 : -1);
    if (to >= 0 && to < fields.size()) {
        fields.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void NewIssueTableCellView::setCustomFieldViews(const QList<QWidget *> &views)
{
    // Views missing from the new list are taken out, hidden and unparented but not deleted, as
    // their modules still own them. From project, type and two fields to project and type, just
    // the two fields go.
    for (const QPointer<QWidget> &kept : std::as_const(m_customFieldsViews)) {
        if (!kept || views.contains(kept.data()))
            continue;
        m_stackLayout->removeWidget(kept);
        kept->hide();
        kept->setParent(nullptr);
    }
    m_customFieldsViews.clear();
    for (QWidget *view : views) {
        m_customFieldsViews.append(view);
        // In the list's order.
        m_stackLayout->removeWidget(view);
        m_stackLayout->addWidget(view);
    }
    updateGeometry();
    emit heightChanged();
}

int NewIssueTableCellView::heightForWidth(int width) const
{
    // Before setupConstraints there is no layout and the minimum height stands in; later it is the
    // lower limit.
    const int height = layout() ? layout()->totalHeightForWidth(width) : minimumHeight;
    return std::max(minimumHeight, height);
}

QSize NewIssueTableCellView::sizeHint() const
{
    // A width of 20 or less is taken as not laid out yet, and the height is worked out for 270
    // instead; at 300 it is worked out for 300.
    const int width = this->width() > 20 ? this->width() : 270;
    return QSize(width, heightForWidth(width));
}

void NewIssueTableCellView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    if (m_style == Style::card) {
        // The card's soft shadow, as the board's cards have it.
        for (int i = 1; i <= 3; ++i) {
            QPainterPath shadow;
            // Each round is larger and fainter: the alpha goes 7, 5, 3 and the corner radius 6, 7,
            // 8. Where the three overlap the shadow is darkest, and it fades outwards. The body is
            // painted over it afterwards.
            shadow.addRoundedRect(card.adjusted(2, 2, -2, -2).translated(-1, 2).adjusted(-i + 1, -i + 2, i - 1, i),
                cornerRadius + i, cornerRadius + i);
            painter.fillPath(shadow, QColor(0, 0, 0, 9 - 2 * i));
        }
    }
    QPainterPath body;
    // The inset of 2 has to match the one in setupConstraints, or the contents would no longer
    // line up with the painted card.
    const QRectF inner = m_style == Style::card ? card.adjusted(2, 2, -2, -2) : card;
    body.addRoundedRect(inner, m_style == Style::card ? cornerRadius : 0, m_style == Style::card ? cornerRadius : 0);
    painter.fillPath(body, Appearance::color(Color::appWhite, palette()));
    if (m_style == Style::card && Appearance::isDark(palette())) {
        QPainterPath edge;
        // Half a pixel inwards puts the 1-pixel line wholly inside the body's edge.
        edge.addRoundedRect(inner.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        painter.strokePath(edge, QPen(Appearance::color(Color::border, palette()), 1));
    }
}

void NewIssueTableCellView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyPalette();
    QWidget::changeEvent(event);
}

void NewIssueTableCellView::applyPalette()
{
    const QPalette &colors = palette();
    m_colorView->setBackgroundColor(colors.color(QPalette::Highlight));
    m_deleteButton->setIcon(closeIcon(colors));
    // Starts from the summary's own palette so that its other roles stay. Setting it sends the
    // palette event to the text view, not to this widget, so changeEvent does not call back in
    // here.
    QPalette text = m_summaryTextView->palette();
    text.setColor(QPalette::Text, Appearance::color(Color::textPrimary, colors));
    text.setColor(QPalette::PlaceholderText, Appearance::color(Color::textSecondary, colors));
    text.setColor(QPalette::Base, Qt::transparent);
    m_summaryTextView->setPalette(text);
}

void focusNewIssueSummaryLater(QWidget *row)
{
    if (!row)
        return;
    // A zero timer waits until control is back in the event loop, so a row that is just being
    // inserted can be shown first. With the row as context, the call is dropped if the row is
    // destroyed before then, and the captured pointer is never used too late.
    QTimer::singleShot(0, row, [row] {
        auto *view = qobject_cast<NewIssueTableCellView *>(row);
        // The row may also be a container around the view, so its children are searched as well.
        if (!view)
            view = row->findChild<NewIssueTableCellView *>();
        if (view && view->isVisible())
            view->summaryTextView()->setFocus(Qt::OtherFocusReason);
    });
}
