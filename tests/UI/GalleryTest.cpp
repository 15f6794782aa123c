// The gallery of the shared controls, light and dark. With ZUVO_SCREENSHOTS_DIR set the
// pictures are saved there to be looked at; without it the pages are only rendered.
#include "ScreenshotGallery.h"

#include "Support/ZuvoDataKitError.h"
#include "UI/AddCircularButton.h"
#include "UI/AlertSheet.h"
#include "UI/Appearance.h"
#include "UI/AutoDismissableWindow.h"
#include "UI/BadgeButton.h"
#include "UI/CancelableTextField.h"
#include "UI/CheckboxTableCellView.h"
#include "UI/DeletableDatePicker.h"
#include "UI/DeletableDatePickerView.h"
#include "UI/DraggingStackView.h"
#include "UI/FlowLayout.h"
#include "UI/Icons.h"
#include "UI/LoaderController.h"
#include "UI/LoaderView.h"
#include "UI/NoBezelButton.h"
#include "UI/NotRezisableSplitViewController.h"
#include "UI/RoundedButton.h"
#include "UI/RoundedSecureTextField.h"
#include "UI/RoundedTextField.h"
#include "UI/RoundedView.h"
#include "UI/RowSelectionDelegate.h"
#include "UI/SearchTableHeaderView.h"
#include "UI/SegmentedButton.h"
#include "UI/SelfSizingCollectionView.h"
#include "UI/SplitViewController.h"
#include "UI/SuggestionTextField.h"
#include "UI/SuggestionTokenField.h"
#include "UI/SuggestionTokenFieldView.h"
#include "UI/SuggestionWindow.h"
#include "UI/TextFieldColoredEditing.h"
#include "UI/TextView.h"
#include "UI/UnderlinedTokenField.h"
#include "UI/UnidirectionalScrollView.h"
#include "UI/VerticallyCenteredTextField.h"
#include "UI/ZuvoWebView.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Appearance::Color;

namespace {

// Puts a small grey heading above the content, 4 pixels apart. Adding the content to the layout
// makes it a child of the box, so callers can hand over a widget built without a parent and the
// page ends up owning it.
QWidget *section(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *heading = new QLabel(title, box);
    heading->setFont(Appearance::font(Appearance::FontFace::semibold, 11));
    // The palette is copied, changed in one role and set back. WindowText is the role a QLabel
    // draws its text with. The colour is read while the page is being built, so a heading does not
    // follow a palette change made afterwards.
    QPalette headingColours = heading->palette();
    headingColours.setColor(QPalette::WindowText, Appearance::color(Color::textSecondary));
    heading->setPalette(headingColours);
    layout->addWidget(heading);
    layout->addWidget(content);
    return box;
}

// The widgets one after the other, without margins; `stretch` keeps them at the start.
QWidget *line(QBoxLayout::Direction direction, const QList<QWidget *> &widgets, bool stretch)
{
    // The box has no parent yet, and it becomes the parent of the widgets it is given. Whoever
    // calls this must put the result in a layout, as section() does, or nothing will delete it.
    auto *box = new QWidget;
    auto *layout = new QBoxLayout(direction, box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    // Without the trailing stretch the widgets share the spare length among themselves.
    // textViews() relies on that to let its two editors fill the width.
    if (stretch)
        layout->addStretch();
    return box;
}

QWidget *row(const QList<QWidget *> &widgets)
{
    return line(QBoxLayout::LeftToRight, widgets, true);
}

// The colour becomes text in a style sheet. name() gives #rrggbb without alpha, so a chip is
// painted opaque even when its palette colour is translucent. The text is white in both palettes.
QLabel *chip(const QString &text, Color colour)
{
    auto *label = new QLabel(text);
    const QColor fill = Appearance::color(colour);
    label->setStyleSheet(
        u"QLabel { background: %1; color: white; border-radius: 4px; padding: 2px 8px; }"_s.arg(fill.name()));
    return label;
}

// The list is written by hand, so a colour added to Appearance shows up here once it has an entry
// of its own.
QWidget *swatches()
{
    const QList<QPair<QString, Color>> colours = {
        {u"jiraBlue"_s, Color::jiraBlue},
        {u"issueBackground"_s, Color::issueBackground},
        {u"eventBackground"_s, Color::eventBackground},
        {u"appWhite"_s, Color::appWhite},
        {u"offWhite"_s, Color::offWhite},
        {u"border"_s, Color::border},
        {u"lightBorder"_s, Color::lightBorder},
        {u"darkBorder"_s, Color::darkBorder},
        {u"selection"_s, Color::selection},
        {u"kanbanColumnBackground"_s, Color::kanbanColumnBackground},
        {u"cellHover"_s, Color::cellHover},
        {u"popoverBackground"_s, Color::popoverBackground},
        {u"textfieldBackgroundInPopover"_s, Color::textfieldBackgroundInPopover},
        {u"sidebarTintIcon"_s, Color::sidebarTintIcon},
        {u"textPrimary"_s, Color::textPrimary},
        {u"textSecondary"_s, Color::textSecondary},
        {u"textTertiary"_s, Color::textTertiary},
        {u"placeholderGray"_s, Color::placeholderGray},
    };
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(10);
    for (int i = 0; i < colours.size(); ++i) {
        auto *swatch = new QLabel;
        swatch->setFixedSize(28, 16);
        // HexArgb keeps the alpha of the fill, so a translucent colour is shown over the page
        // background as it would be in use. The thin border keeps swatches apart from the page
        // when their colour is close to it.
        swatch->setStyleSheet(u"QLabel { background: %1; border: 1px solid %2; }"_s.arg(
            Appearance::color(colours[i].second).name(QColor::HexArgb), Appearance::color(Color::border).name()));
        auto *name = new QLabel(colours[i].first);
        // Three entries fit in a row, and an entry takes two columns: the swatch, then its name.
        // Entry 7, for example, goes to row 7 / 3 = 2, with its swatch in column (7 % 3) * 2 = 2
        // and its name in column 3.
        layout->addWidget(swatch, i / 3, (i % 3) * 2);
        layout->addWidget(name, i / 3, (i % 3) * 2 + 1);
    }
    return grid;
}

// Nobody points at or presses these buttons while the picture is taken, so the states to be seen
// are set by hand: Board is selected, Backlog is hovered and List stays as constructed.
QWidget *buttons()
{
    const QColor blue = Appearance::color(Color::jiraBlue);
    // The second colour is the same blue at 80 percent opacity. Deriving it from the palette
    // colour keeps the two in step in light and dark.
    QColor pressed = blue;
    pressed.setAlphaF(0.8f);
    auto *signIn = new RoundedButton(blue, pressed, Qt::white, Qt::white);
    signIn->setText(u"Sign In"_s);
    auto *events = new BadgeButton;
    events->setText(u"Events"_s);
    // One badge has a single digit and the next has two, so a badge that does not grow with its
    // text, or is off centre, can be seen by comparing them.
    events->setBadgeValue(u"7"_s);
    events->setMinimumSize(90, 34);
    auto *many = new BadgeButton;
    many->setText(u"Activity"_s);
    many->setBadgeValue(u"12"_s);
    many->setMinimumSize(100, 34);
    const QColor label = Appearance::color(Color::textPrimary);
    auto *board = new SegmentedButton(u"Board"_s, blue, label, Qt::white);
    board->setButtonState(SegmentedButton::State::selected);
    auto *backlog = new SegmentedButton(u"Backlog"_s, blue, label, Qt::white);
    backlog->setButtonState(SegmentedButton::State::hover);
    auto *list = new SegmentedButton(u"List"_s, blue, label, Qt::white);
    auto *add = new AddCircularButton;
    add->setIcon(Icons::add(QApplication::palette()));
    add->setFixedSize(24, 24);
    auto *arrow = new NoBezelButton;
    arrow->setIcon(Icons::suggestionsArrow(QApplication::palette()));
    arrow->setIconSize(QSize(15, 15));
    return row({signIn, events, many, board, backlog, list, add, arrow});
}

// Lays the fields out in a grid of two columns and three rows. They are created without a parent
// and come to belong to the box when they are added to its layout.
QWidget *textFields()
{
    auto *box = new QWidget;
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *rounded = new RoundedTextField;
    rounded->setLeftPadding(5);
    rounded->setText(u"Rounded, padded 5"_s);
    auto *secure = new RoundedSecureTextField;
    secure->setText(u"secret"_s);
    auto *centred = new VerticallyCenteredTextField;
    centred->setPlaceholderText(u"yourcompany.atlassian.net"_s);
    // This is taller than a line of text at usual font sizes, which leaves spare height for the
    // vertical centring to show.
    centred->setMinimumHeight(34);
    auto *coloured = new TextFieldColoredEditing;
    coloured->setText(u"Sidebar row name"_s);
    coloured->setTextColor(Appearance::color(Color::textPrimary));
    auto *cancelable = new CancelableTextField;
    cancelable->setPlaceholderText(u"Escape cancels"_s);
    auto *suggestion = new SuggestionTextField;
    suggestion->setText(u"Suggestion field with its bottom line"_s);
    // The border colour is a public member assigned directly, before the field is first painted.
    suggestion->borderColor = Appearance::color(Color::border);
    layout->addWidget(rounded, 0, 0);
    layout->addWidget(secure, 0, 1);
    layout->addWidget(centred, 1, 0);
    layout->addWidget(coloured, 1, 1);
    layout->addWidget(cancelable, 2, 0);
    layout->addWidget(suggestion, 2, 1);
    return box;
}

QWidget *textViews()
{
    auto *comment = new TextView;
    // The sentence holds two ways of writing a mention, [~ann] and @jo, so the picture shows how
    // the editor treats both.
    comment->setPlainText(u"Looks good to me. [~ann] could you check the migration? @jo"_s);
    comment->setMinimumHeight(70);
    auto *empty = new TextView;
    empty->setPlaceholderText(u"Add a comment…"_s);
    empty->setMinimumHeight(70);
    return line(QBoxLayout::LeftToRight, {comment, empty}, false);
}

QWidget *tokenFields()
{
    auto *labels = new TokenField;
    labels->setTokens(
        {u"backend"_s, u"needs-review"_s, u"a very long label that has to wrap onto its own line"_s, u"ui"_s});
    // Text still being typed, set apart from the finished tokens, so the picture has tokens and an
    // open edit in one field.
    labels->setEditText(u"perf"_s);
    labels->setSelectedToken(1);
    auto *view = new SuggestionTokenFieldView;
    view->tokenField()->setTokens({u"Ann Lee"_s, u"Jo Park"_s});
    // Called by hand with the field's own editor, because no real focus change happens while the
    // page is being built.
    view->objectBecameFirstResponder(view->tokenField()->editor()); // shows its arrow
    auto *rounded = new UnderlinedTokenField;
    rounded->setTokens({u"1.2"_s, u"1.3"_s});
    rounded->setBorderColor(Appearance::color(Color::border));
    rounded->setCornerRadius(4);
    auto *underlined = new UnderlinedTokenField;
    underlined->setStyle(UnderlinedTokenField::Style::bottomBorder);
    underlined->setBorderColor(Appearance::color(Color::jiraBlue));
    underlined->setTokens({u"Sprint 14"_s});
    // The two underlined fields sit in a row of their own inside the column. The row's stretch
    // keeps them from being spread over the full width, while the two fields above may take it.
    return line(QBoxLayout::TopToBottom, {labels, view, row({rounded, underlined})}, false);
}

QWidget *chipsAndStrip()
{
    auto *chips = new SelfSizingCollectionView;
    chips->flowLayout()->setCellsPadding({5, 5});
    chips->addItemWidget(chip(u"Epic: Payments"_s, Color::jiraBlue));
    chips->addItemWidget(chip(u"backend"_s, Color::selection));
    chips->addItemWidget(chip(u"Due tomorrow"_s, Color::darkBorder));
    chips->addItemWidget(chip(u"needs-review"_s, Color::selection));
    chips->addItemWidget(chip(u"customer"_s, Color::selection));
    auto *strip = new UnidirectionalScrollView;
    strip->setHasVerticalScroller(false);
    auto *attachments = row({chip(u"report.pdf"_s, Color::darkBorder), chip(u"screenshot.png"_s, Color::darkBorder),
                             chip(u"trace.log"_s, Color::darkBorder), chip(u"notes.txt"_s, Color::darkBorder),
                             chip(u"design-v2.sketch"_s, Color::darkBorder)});
    strip->setWidget(attachments);
    strip->setFixedHeight(44);
    // At ordinary font sizes the five chips together are wider than this, so the strip is shown
    // with content running past its edge. With the height fixed too, the content can be moved
    // sideways only.
    strip->setMaximumWidth(260);
    return line(QBoxLayout::TopToBottom, {chips, strip}, false);
}

// Shows the date field twice, with a date and empty, next to two shapes: one with chosen corners
// rounded and one with a radius of its own.
QWidget *dateAndShapes()
{
    auto *dates = new DeletableDatePickerView;
    // A fixed date, rather than today's, keeps the picture the same from run to run.
    dates->datePicker()->setDateTime(QDateTime(QDate(2024, 3, 10), QTime(14, 30)));
    // Calling show() on a child whose parents are not shown yet just marks it as not hidden. It
    // appears together with the page.
    dates->datePicker()->show();
    dates->datePicker()->setEmpty(false);
    dates->setFixedWidth(220);
    auto *empty = new DeletableDatePickerView;
    empty->datePicker()->show();
    empty->datePicker()->setEmpty(true);
    empty->setFixedWidth(220);
    auto *strip = new RoundedView;
    strip->setRoundedCorners({Corner::topLeft, Corner::bottomLeft});
    strip->setBackgroundColor(Appearance::color(Color::jiraBlue));
    strip->setFixedSize(120, 28);
    auto *card = new RoundedView;
    card->setBackgroundColor(Appearance::color(Color::issueBackground));
    card->setCornerRadius(8);
    card->setFixedSize(120, 28);
    return row({dates, empty, strip, card});
}

// Builds the first page: the loader strip across the top, then the sections in two columns.
// controlsLightAndDark depends on its margins and on the date fields in its last section.
QWidget *controlsPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"Gallery.controls"_s);
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    auto *loader = new LoaderController(page);
    LoaderView *strip = loader->view();
    strip->setFixedHeight(3);
    layout->addWidget(strip, 0, 0, 1, 2);
    // The strip fades in over time, so a picture taken right after the page is built would miss
    // it. The test waits for that before it goes on.
    loader->show();
    layout->addWidget(section(u"Palette"_s, swatches(), page), 1, 0, Qt::AlignTop);
    layout->addWidget(section(u"Buttons"_s, buttons(), page), 1, 1, Qt::AlignTop);
    layout->addWidget(section(u"Text fields"_s, textFields(), page), 2, 0, Qt::AlignTop);
    layout->addWidget(section(u"Text views"_s, textViews(), page), 2, 1, Qt::AlignTop);
    layout->addWidget(section(u"Token fields"_s, tokenFields(), page), 3, 0, Qt::AlignTop);
    layout->addWidget(section(u"Chips and strips"_s, chipsAndStrip(), page), 3, 1, Qt::AlignTop);
    layout->addWidget(section(u"Dates and shapes"_s, dateAndShapes(), page), 4, 0, 1, 2, Qt::AlignTop);
    // Row 5 holds no widget. It takes the spare height, so that rows 0 to 4 stay packed at the
    // top.
    layout->setRowStretch(5, 1);
    return page;
}

// A list of the names; `configure` marks items (checks, objects) before they go in.
QListView *listOf(const QStringList &names, int current, QAbstractItemDelegate *delegate = nullptr,
                  const std::function<void(QStandardItem *)> &configure = {})
{
    auto *list = new QListView;
    // A view does not take ownership of its model, so the model is made a child of the list and
    // goes away with it.
    auto *model = new QStandardItemModel(list);
    for (const QString &name : names) {
        auto *item = new QStandardItem(name);
        // An empty function tests as false, so callers without anything to mark can leave the
        // argument out. Marking the item before it is appended means the model never holds it half
        // set up.
        if (configure)
            configure(item);
        model->appendRow(item);
    }
    if (delegate) {
        // setItemDelegate() does not take ownership either, so the parent is set here. Callers can
        // therefore pass a fresh delegate and forget it, but must not give one delegate to two
        // lists.
        delegate->setParent(list);
        list->setItemDelegate(delegate);
    }
    list->setModel(model);
    // This has to come after setModel(), which gives the view a new selection model and would drop
    // an earlier current row. A negative number, as the pick list passes, leaves no row current.
    if (current >= 0)
        list->setCurrentIndex(model->index(current, 0));
    return list;
}

QWidget *lists()
{
    QListView *checks = listOf({u"Backend"_s, u"Frontend"_s, u"Mobile"_s}, 2, new CheckboxTableCellView,
                               [](QStandardItem *item) {
                                   // The text also serves as the object behind the row, kept under
                                   // Qt::UserRole beside the check state. Frontend is the checked
                                   // row while Mobile, row 2, is the current one, so the two marks
                                   // can be told apart.
                                   item->setData(item->text(), Qt::UserRole);
                                   item->setCheckState(item->text() == u"Frontend"_s ? Qt::Checked : Qt::Unchecked);
                               });
    checks->setFixedSize(220, 130);
    QListView *rows = listOf({u"ZU-12 Sign-in loops"_s, u"ZU-14 Sprint header"_s, u"ZU-17 Shared controls"_s}, 1,
                             new RowSelectionDelegate(RowSelectionDelegate::Style::customColor,
                                                      Appearance::color(Color::cellHover)));
    rows->setFixedSize(220, 130);

    auto *pickList = new QWidget;
    auto *pickLayout = new QVBoxLayout(pickList);
    pickLayout->setContentsMargins(0, 0, 0, 0);
    // Without spacing the search header and the list below it read as one control.
    pickLayout->setSpacing(0);
    pickLayout->addWidget(new SearchTableHeaderView);
    pickLayout->addWidget(listOf({u"Ann Lee"_s, u"Jo Park"_s}, -1));
    pickList->setFixedSize(300, 130);
    return row({checks, rows, pickList});
}

QWidget *splitsAndStacks()
{
    auto *columns = new NotRezisableSplitViewController;
    for (const QString &name : {u"To Do"_s, u"In Progress"_s, u"Done"_s}) {
        auto *column = new QLabel(name);
        column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        // A plain label lets its parent show through. The Window colour set below is painted only
        // because the background is filled.
        column->setAutoFillBackground(true);
        QPalette colours = column->palette();
        colours.setColor(QPalette::Window, Appearance::color(Color::kanbanColumnBackground));
        column->setPalette(colours);
        columns->addWidget(column);
    }
    columns->setFixedHeight(70);
    auto *split = new SplitViewController;
    split->addWidget(new QLabel(u"Central view"_s));
    split->addWidget(new QLabel(u"Issue detail"_s));
    split->setFixedHeight(40);
    auto *filters = new DraggingStackView(Qt::Horizontal);
    for (const QString &name : {u"Only my issues"_s, u"Recently updated"_s, u"Blocked"_s})
        filters->addView(new QPushButton(name));
    // The stack goes into a row so that it keeps to the start, while the two split views use the
    // full width.
    return line(QBoxLayout::TopToBottom, {columns, split, row({filters})}, false);
}

QWidget *webView()
{
    auto *view = new ZuvoWebView;
    // The HTML is passed as text, so the link is just content to be drawn. The pieces are joined
    // into one literal, and the prefix and the suffix apply to the whole of it.
    view->setPage(u"<h3>Steps to reproduce</h3><p>Open the board and drag a card into <b>Done</b>; the column "
                  "count does not change. See <a href=\"https://site.test/browse/ZU-9\">ZU-9</a>.</p>"
                  "<ul><li>Only on boards with swimlanes</li><li>Since 1.4</li></ul>"
                  "<pre>count = column.issues.size()</pre>"_s);
    view->setScrollEnabled(false);
    // With scrolling off, the view needs enough height of its own to show the sample down to the
    // code block.
    view->setMinimumHeight(190);
    return view;
}

// Builds the second page as a single column. The stretch at its end collects the spare height, so
// the sections are not pulled apart.
QWidget *viewsPage()
{
    auto *page = new QWidget;
    page->setObjectName(u"Gallery.views"_s);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(section(u"Lists"_s, lists(), page));
    layout->addWidget(section(u"Split views and the dragging stack"_s, splitsAndStacks(), page));
    layout->addWidget(section(u"HTML view"_s, webView(), page));
    layout->addStretch();
    return page;
}

TEST(GalleryTest, controlsLightAndDark)
{
    // Filled in by the callback below through a reference and read after capture() has returned.
    // It is in page coordinates, not in pixels of the image.
    QRect clearButton;
    const auto images
        = ScreenshotGallery::capture({u"gallery-controls"_s, controlsPage, QSize(1120, 760), [&clearButton](QWidget *page) {
                                          QTest::qWait(350); // the loader has faded in
                                          // The page has two date fields, and a hidden clear
                                          // button is passed over. isVisibleTo() asks whether the
                                          // button would show when the page does, so it does not
                                          // depend on the window's own state. If several qualify,
                                          // the last one found is kept.
                                          for (auto *button : page->findChildren<QWidget *>(u"DeletableDatePickerView.clearButton"_s))
                                              if (button->isVisibleTo(page))
                                                  clearButton = QRect(button->mapTo(page, QPoint(0, 0)), button->size());
                                          return page;
                                      }});
    // The checks below index both pictures, so the test must stop here if there are not two.
    ASSERT_EQ(images.size(), 2);
    EXPECT_FALSE(images[0].isNull());
    // The point lies in the page's left margin of 16, where there is nothing but background. On an
    // image of double density it is the page's point (2.5, 20), which is still inside the margin.
    EXPECT_NE(images[0].pixelColor(5, 40), images[1].pixelColor(5, 40)) << "the two palettes differ";
    // The date field's clear icon stands out at 3 to 1 on the field, in both palettes.
    ASSERT_FALSE(clearButton.isEmpty());
    for (const QImage &image : images) {
        // Images may have more pixels than the page has units. An image 2240 wide gives 2240 /
        // 1120 = 2, and a button at (600, 500) is then looked for at (1200, 1000). The 1120 must
        // match the page width passed to capture().
        const qreal scale = image.width() / 1120.0;
        const QRect area(clearButton.topLeft() * scale, clearButton.size() * scale);
        // The area is widened by 4 image pixels on every side to take in some of the field around
        // the icon, which is what the icon has to stand out from.
        EXPECT_GE(inkContrast(image, area.adjusted(-4, -4, 4, 4)), 3.0);
    }
}

TEST(GalleryTest, viewsLightAndDark)
{
    // The empty last value means that this page needs no step between being built and being
    // pictured.
    const auto images = ScreenshotGallery::capture({u"gallery-views"_s, viewsPage, QSize(900, 620), {}});
    ASSERT_EQ(images.size(), 2);
}

// Starts from a bare window and opens the sheet on it in the callback, because the sheet needs a
// window to belong to.
TEST(GalleryTest, errorSheet)
{
    ScreenshotGallery::capture(
        {u"gallery-error-sheet"_s, [] { return new QWidget; }, QSize(480, 300),
         [](QWidget *window) -> QWidget * {
             QMessageBox *sheet = AlertSheet::showError(
                 window,
                 ZuvoDataKitError::custom(u"The board could not be loaded"_s, u"The server answered with an error."_s));
             // showError() returns while the sheet is still open, so the event loop gets a moment
             // to lay it out and paint it.
             QTest::qWait(50);
             // Returning the sheet makes it the subject of the picture in place of the window. If
             // there is no sheet, the window is used, so that no null pointer is returned.
             return sheet ? static_cast<QWidget *>(sheet) : window;
         }});
}

// The pick list a suggestion field shows.
class People final : public QWidget, public SuggestionTokenFieldDelegate
{
public:
    // Lists three names with the second one current. The size hint gives the rows a height of 40,
    // more than a line of text would ask for.
    People()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 8, 0, 8);
        QListView *list = listOf({u"Ann Lee"_s, u"Jo Park"_s, u"Kim Ortega"_s}, 1, nullptr,
                                 [](QStandardItem *item) { item->setSizeHint(QSize(200, 40)); });
        list->setFrameShape(QFrame::NoFrame);
        layout->addWidget(list);
        // Lets the list bring its own background wherever it is placed, instead of showing what is
        // behind it.
        setAutoFillBackground(true);
    }
    // The delegate is itself the widget to show, so the object has to stay alive for as long as a
    // field or the suggestion window may refer to it.
    QWidget *suggestionsViewController() override { return this; }
    // The names are fixed, so there is nothing to refresh before they are shown.
    void tokenFieldWillShowSuggestions(SuggestionTokenField *) override { }
};

TEST(GalleryTest, suggestionWindow)
{
    // Shared between this test and the builder below. The field gets a bare pointer to it, so this
    // variable has to outlive the showing of the suggestions.
    auto people = std::make_shared<People>();
    ScreenshotGallery::capture({u"gallery-suggestions"_s,
                                [people] {
                                    auto *window = new QWidget;
                                    auto *layout = new QVBoxLayout(window);
                                    auto *field = new SuggestionTokenFieldView(window);
                                    field->tokenField()->suggestionsDelegate = people.get();
                                    field->tokenField()->setTokens({u"Ann Lee"_s});
                                    layout->addWidget(field);
                                    layout->addStretch();
                                    return window;
                                },
                                QSize(360, 260),
                                [](QWidget *window) -> QWidget * {
                                    // Found by type, which is enough because the builder puts a
                                    // single suggestion field in the window.
                                    auto *field = window->findChild<SuggestionTokenField *>();
                                    field->showSuggestions();
                                    QTest::qWait(20);
                                    // The suggestions open in a window of their own, shared by the
                                    // whole program, so that window is returned rather than the
                                    // one with the field.
                                    return SuggestionWindow::shared();
                                }});
    // The shared window outlives this test. It is dismissed here, while the list it was showing
    // still exists, so that it does not stay open for later tests.
    SuggestionWindow::shared()->dismiss();
}

} // namespace
