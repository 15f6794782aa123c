/*
 * Builds a row with a small icon and an edit field and turns what the user does there into
 * delegate calls. Edits and Return arrive through the field's signals, while Up and Down are
 * caught by an event filter before the field sees them. Icon, placeholder and colours are set in
 * one method, which runs at the end of construction and again after a palette change.
 */
#include "UI/SearchTableHeaderView.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/Icons.h"
#include "UI/NoVibrancySearchField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

SearchTableHeaderView::SearchTableHeaderView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"SearchTableHeaderView"_s);
    //% "Search"
    m_searchPlaceHolder =
        DataKitStrings::localized(QT_TRID_NOOP("SearchTableHeaderView_search_placeholder"), "Search");

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 0, 10, 0);
    layout->setSpacing(10);

    m_searchIcon = new QLabel(this);
    m_searchIcon->setObjectName(u"SearchTableHeaderView.searchIcon"_s);
    m_searchIcon->setFixedSize(12, 12);
    m_searchIcon->setScaledContents(true);
    layout->addWidget(m_searchIcon, 0, Qt::AlignVCenter);

    m_searchField = new NoVibrancySearchField(this);
    m_searchField->setObjectName(u"SearchTableHeaderView.searchField"_s);
    m_searchField->setAccessibleName(m_searchPlaceHolder);
    m_searchField->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    m_searchField->installEventFilter(this);
    layout->addWidget(m_searchField, 1, Qt::AlignVCenter);

    // textEdited reports changes made by the user only, so setting the text from code does not
    // call the delegate. The delegate is looked up at each signal and can therefore be set after
    // construction.
    connect(m_searchField, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (delegate)
            delegate->searchTextDidChange(text);
    });
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] {
        if (delegate)
            delegate->searchFieldDidPressReturn();
    });
    // Comes last because it uses both child widgets.
    applyPalette();
}

void SearchTableHeaderView::applyPalette()
{
    // The size is in logical pixels: at a device pixel ratio of 2 the icon is asked for at 24 by
    // 24 and still fills the 12 by 12 label sharply.
    m_searchIcon->setPixmap(Icons::search(palette()).pixmap(QSize(12, 12), devicePixelRatioF()));
    m_searchField->setPlaceholder(m_searchPlaceHolder, Appearance::font(Appearance::FontFace::italic, 13),
                                  Appearance::color(Appearance::Color::textSecondary, palette()));
    // Starts from the field's own palette so that its other roles stay. Setting it on the child
    // does not send a palette change to this widget, so changeEvent() does not loop.
    QPalette colours = m_searchField->palette();
    colours.setColor(QPalette::Text, Appearance::color(Appearance::Color::textPrimary, palette()));
    colours.setColor(QPalette::Base, Qt::transparent);
    m_searchField->setPalette(colours);
}

void SearchTableHeaderView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

bool SearchTableHeaderView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            if (delegate) {
                if (key == Qt::Key_Down)
                    delegate->searchFieldDidMoveDown();
                else
                    delegate->searchFieldDidMoveUp();
            }
            // The arrows are used up even when no delegate is set.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
