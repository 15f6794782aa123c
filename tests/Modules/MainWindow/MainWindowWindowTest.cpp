#include "MainWindowTestSupport.h"

#include "Model/Issue.h"
#include "Modules/ContainerWindow/ContainerWindowMode.h"
#include "Modules/ContainerWindow/ContainerWindowPresenter.h"
#include "Modules/ContainerWindow/Views/ContainerWindowController.h"
#include "Modules/IssueDetail/IssueDetailPresenter.h"
#include "Modules/IssueDetail/Views/IssueDetailView.h"
#include "Modules/IssueDetail/Views/IssueDetailWireframe.h"
#include "Modules/MainWindow/MainWindowToolbarItem.h"
#include "Modules/MainWindow/Views/IssueDetailContainerView.h"
#include "Modules/MainWindow/Views/IssueDetailContainerViewController.h"
#include "App/KeyWindow.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowTabGroup.h"
#include "Modules/MainWindow/Views/MainWindowToolbarItemView.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Modules/MainView/Views/MainViewView.h"
#include "Modules/MainWindow/Views/ViewTypeControl.h"
#include "Services/ApplicationBadge.h"
#include "UI/AbstractWindowController.h"
#include "UI/AlertSheet.h"
#include "UI/BadgeButton.h"
#include "UI/SplitViewController.h"
#include "UI/TextView.h"
#include "UI/WindowPlacement.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Child modules whose views are plain widgets.
class WidgetSidebar final : public MainWindowSidebarProtocol
{
public:
    WidgetSidebar() { view->setObjectName(QStringLiteral("sidebar")); }
    ~WidgetSidebar() override { delete view.data(); }
    QObject *viewController() const override { return view; }
    void setDelegate(const std::weak_ptr<SidebarPresenterDelegate> &) override { }
    void synchronize() override { }
    void reloadKeepingSelection() override { }
    void addSelectedNodeToFavorites() override { }
    void removeSelectedNodeFromFavorites() override { }
    Result<void, ZuvoDataKitError> createIssueList(const QString &, const Query &) override { return {}; }
    QPointer<QWidget> view = new QWidget;
};

class WidgetEvents final : public EventsPresenterProtocol
{
public:
    WidgetEvents() { view->setMinimumWidth(300); }
    ~WidgetEvents() override { delete view.data(); }
    QObject *viewController() const override { return view; }
    void setDelegate(const std::weak_ptr<EventsPresenterDelegate> &) override { }
    void setAccountType(std::optional<AccountType>) override { }
    void updateUnreadCount() override { }
    void selectEvent(qint64) override { }
    void selectEvent(const QString &) override { }
    void clearSelection() override { cleared += 1; }
    QPointer<QWidget> view = new QWidget;
    int cleared = 0;
};

// An issue detail whose view is a widget with its key as the text.
class WidgetDetail final : public IssueDetailPresenterProtocol
{
public:
    ~WidgetDetail() override { delete view.data(); }
    QObject *viewController() const override { return view; }
    Issue *issue() const override { return shown; }
    IssueDetailPresenterDelegate *delegate() const override { return nullptr; }
    void setDelegate(IssueDetailPresenterDelegate *) override { }
    void setIssue(Issue *issue) override
    {
        shown = issue;
        view->setText(issue->key());
    }
    void showEvent(Event *) override { }
    bool allCustomFieldsAreVisible() const override { return false; }
    void showAllFields() override { }
    void reloadAllCells() override { }
    void assignToMe() override { }
    void toggleFlag() override { }
    void toggleWatch() override { }
    void createSubtask() override { }
    void cloneIssue() override { }
    void refresh(bool) override { refreshes += 1; }
    std::optional<QString> clipboardText() const override { return std::nullopt; }
    std::optional<QUrl> issueWebURL() const override { return std::nullopt; }
    void showAssigneePickerFromMenu() override { }
    void showAddWorklogFromMenu() override { }
    void focusCommentField() override { }
    void showAddAttachmentPanel() override { }
    void showDeleteIssueAlert() override { }
    bool hasUnsavedChanges() const override { return unsaved; }
    // A save is on its way until the test answers it (saving false, unsaved as the site took it).
    void saveUnsavedChanges() override
    {
        saves += 1;
        saving = true;
    }
    bool isSaving() const override { return saving; }
    void containerWillClose() override { closed += 1; }

    QPointer<QLabel> view = new QLabel;
    Issue *shown = nullptr;
    int refreshes = 0;
    int closed = 0;
    int saves = 0;
    bool unsaved = false;
    bool saving = false;
};

// Answers the next modal question with the button of that role; keeps its text.
void answerQuestion(QMessageBox::ButtonRole role, QString *text = nullptr)
{
    QTimer::singleShot(50, [role, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), QStringLiteral("UnsavedEdits.question"));
        if (text)
            *text = box->text();
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == role)
                button->click();
    });
}

// A sign-in window as the sign-in module makes it.
class PlainWindowController final : public AbstractWindowController
{
protected:
    QMainWindow *makeWindow() override { return new QMainWindow; }
};

class MainWindowWindowTest : public MainViewStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainViewStoreTest::SetUp());
        MainWindowWireframe::Factories factories;
        factories.sidebar = [](std::shared_ptr<JiraAPIClientProtocol>) { return std::make_shared<WidgetSidebar>(); };
        factories.mainView = [this](std::shared_ptr<JiraAPIClientProtocol>) {
            mainView = std::make_shared<FakeMainView>(log);
            QWidget *central = nullptr;
            if (contentMinimumWidth > 0) {
                // The central area as the main view module has it, showing content that
                // needs that width.
                auto *area = new MainViewView;
                content = new QWidget;
                content->setMinimumWidth(contentMinimumWidth);
                area->embed(content);
                central = area;
            } else {
                central = new QWidget;
            }
            central->setObjectName(QStringLiteral("central"));
            return std::pair<std::shared_ptr<MainViewPresenterProtocol>, QObject *>(mainView, central);
        };
        factories.events = [this](std::shared_ptr<JiraAPIClientProtocol>) {
            events = std::make_shared<WidgetEvents>();
            return events;
        };
        factories.issueDetail = [this](std::shared_ptr<JiraAPIClientProtocol>, bool)
            -> std::shared_ptr<IssueDetailPresenterProtocol> {
            if (realDetails) {
                IssueDetailWireframe::Dependencies dependencies;
                dependencies.localDataManager = stack;
                dependencies.makeReachability = false;
                return IssueDetailWireframe::createModule(nullptr, true, dependencies);
            }
            auto detail = std::make_shared<WidgetDetail>();
            details.append(detail);
            return detail;
        };
        factories.queryBuilder = [this](bool, CreateQueryPresenterDelegate *) {
            auto child = std::make_shared<WidgetDetail>();
            details.append(child);
            return std::optional<ContainerWindowPresenter::Child>({ child, child->view, true });
        };
        factories.signInSheet = [this](std::shared_ptr<JiraAPIClientProtocol>, std::function<void(Account *)> didSignIn) {
            signIns.append(std::move(didSignIn));
            return std::static_pointer_cast<AbstractWindowController>(std::make_shared<PlainWindowController>());
        };
        factories.stack = stack;
        wireframe = std::make_shared<MainWindowWireframe>(nullptr, nullptr, factories);
        controller = wireframe->createMainWindow(nullptr);
        window = controller->window();
        window->resize(1400, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override
    {
        wireframe.reset();
        QTest::qWait(10);
        MainViewStoreTest::TearDown();
    }

    Issue *makeIssue(const QString &key)
    {
        Issue *issue = Issue::insertNew(mainContext());
        issue->setKey(key);
        return issue;
    }
    // The issue of the detail pane's module; null while none is shown.
    Issue *shownIssue() const
    {
        const auto &detail = controller->presenter()->currentIssueDetailPresenter();
        return detail ? detail->issue() : nullptr;
    }
    QPushButton *button(MainWindowToolbarItem item) const
    {
        return qobject_cast<QPushButton *>(controller->toolbarItemControl(item));
    }
    int paneWidth(QWidget *pane) const
    {
        SplitViewController *split = controller->splitViewController();
        return split->sizes().at(split->indexOf(pane));
    }

    // The detail pane shows the issue detail module itself, not a stand-in.
    bool realDetails = false;
    // Main windows made from now on have the central area with content of that width.
    int contentMinimumWidth = 0;
    QPointer<QWidget> content;
    CallLog log = std::make_shared<QStringList>();
    std::shared_ptr<FakeMainView> mainView;
    std::shared_ptr<WidgetEvents> events;
    QList<std::shared_ptr<WidgetDetail>> details;
    QList<std::function<void(Account *)>> signIns;
    std::shared_ptr<MainWindowWireframe> wireframe;
    MainWindowController *controller = nullptr;
    QMainWindow *window = nullptr;
};

TEST_F(MainWindowWindowTest, TheToolbarShowsItsItemsInOrderWithTheStartingStates)
{
    EXPECT_EQ(controller->toolbarItemIdentifiers(), MainWindowToolbarItems::defaultItemIdentifiers());
    EXPECT_EQ(window->objectName(), QStringLiteral("Windows.mainWindow"));
    EXPECT_TRUE(button(MainWindowToolbarItem::sidebar)->isChecked());
    EXPECT_FALSE(button(MainWindowToolbarItem::events)->isChecked());
    EXPECT_FALSE(button(MainWindowToolbarItem::issueDetail)->isChecked());
    EXPECT_FALSE(controller->toolbarItem(MainWindowToolbarItem::favourite)->isEnabled());
    EXPECT_FALSE(controller->toolbarItem(MainWindowToolbarItem::sort)->isEnabled());
    ViewTypeControl *viewType = controller->viewTypeControl();
    EXPECT_FALSE(controller->isBoardSegmentEnabled());
    EXPECT_EQ(viewType->selectedSegment(), -1);

    controller->setViewTypeEnabled(true);
    EXPECT_TRUE(controller->isBoardSegmentEnabled());
    EXPECT_FALSE(controller->isBacklogSegmentEnabled());
    EXPECT_EQ(viewType->selectedSegment(), 0) << "enabling selects the board when nothing is";
    controller->selectViewTypeSegments(false, true);
    controller->setViewTypeEnabled(true);
    EXPECT_EQ(viewType->selectedSegment(), 1);

    // The panes: sidebar, central view, detail and events; the last two collapsed.
    SplitViewController *split = controller->splitViewController();
    ASSERT_EQ(split->count(), 4);
    EXPECT_EQ(split->widget(0)->objectName(), QStringLiteral("sidebar"));
    EXPECT_EQ(split->widget(1)->objectName(), QStringLiteral("central"));
    EXPECT_TRUE(qobject_cast<IssueDetailContainerView *>(split->widget(2)));
    EXPECT_FALSE(controller->isIssueDetailVisible());
    EXPECT_FALSE(controller->isEventsPanelVisible());
}

TEST_F(MainWindowWindowTest, TheEventsBadgeAndTheConnectivityItem)
{
    auto *badge = qobject_cast<BadgeButton *>(button(MainWindowToolbarItem::events));
    ASSERT_TRUE(badge);
    controller->setEventsBadge(12);
    EXPECT_EQ(badge->badgeValue(), QStringLiteral("9+"));
    EXPECT_EQ(ApplicationBadge::shared().label(), QStringLiteral("9+"));
    // What the badge shows is heard in the button's name, in full.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name), QStringLiteral("Activity, 12 unread"));
    controller->setEventsBadge(0);
    EXPECT_TRUE(badge->badgeValue().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name), QStringLiteral("Activity"));
    // The search field's clear button is named too.
    auto *search = qobject_cast<QLineEdit *>(controller->toolbarItemControl(MainWindowToolbarItem::search));
    ASSERT_TRUE(search);
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(search);
    ASSERT_EQ(field->childCount(), 1);
    EXPECT_EQ(field->child(0)->text(QAccessible::Name), QStringLiteral("Clear the search"));

    controller->setNoConnectivityVisible(true);
    EXPECT_EQ(controller->toolbarItemIdentifiers().constLast(), QStringLiteral("noConnectivity"));
    controller->setNoConnectivityVisible(false);
    EXPECT_EQ(controller->toolbarItemIdentifiers(), MainWindowToolbarItems::defaultItemIdentifiers());
    controller->setNoConnectivityVisible(false);
}

// The detail pane is never narrower than 430, shows the remembered width, and keeps its
// width while the events pane opens and closes.
TEST_F(MainWindowWindowTest, TheDetailPaneKeepsItsWidthAcrossTheEventsPane)
{
    QWidget *detail = controller->issueDetailContainer()->view();
    controller->setIssueDetailWidth(300);
    QTest::qWait(10);
    EXPECT_TRUE(controller->isIssueDetailVisible());
    EXPECT_TRUE(button(MainWindowToolbarItem::issueDetail)->isChecked());
    EXPECT_EQ(paneWidth(detail), IssueDetailContainerView::minimumWidth);

    controller->setIssueDetailWidth(520);
    QTest::qWait(10);
    EXPECT_EQ(paneWidth(detail), 520);
    controller->toggleEventsPanel();
    QTest::qWait(10);
    EXPECT_TRUE(controller->isEventsPanelVisible());
    EXPECT_EQ(paneWidth(detail), 520);
    controller->toggleEventsPanel();
    QTest::qWait(10);
    EXPECT_EQ(paneWidth(detail), 520);
}

// A narrow window keeps room for its content beside the detail pane: the window grows to
// what both need rather than covering the content, and the divider between them moves as
// far as each side's minimum.
TEST_F(MainWindowWindowTest, TheContentAndTheDetailPaneEachKeepTheirWidthAndTheDividerMoves)
{
    contentMinimumWidth = 240;
    MainWindowController *narrow = wireframe->createMainWindow(nullptr);
    QMainWindow *shown = narrow->window();
    shown->resize(800, 600);
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    narrow->setIssueDetailWidth(IssueDetailContainerView::minimumWidth);
    QTest::qWait(20);
    SplitViewController *split = narrow->splitViewController();
    QWidget *detail = narrow->issueDetailContainer()->view();
    QWidget *central = content->parentWidget();
    const auto width = [&](QWidget *pane) { return split->sizes().at(split->indexOf(pane)); };
    const auto expectNothingCovered = [&](const char *when) {
        EXPECT_GE(width(central), contentMinimumWidth) << when;
        EXPECT_GE(width(detail), IssueDetailContainerView::minimumWidth) << when;
        EXPECT_EQ(content->width(), central->width()) << when << ": the content is not cut by its pane";
        EXPECT_LE(central->mapTo(shown, QPoint(central->width(), 0)).x(), detail->mapTo(shown, QPoint(0, 0)).x()) << when;
    };
    expectNothingCovered("at 800 wide");

    // The user drags the divider of the detail pane by its handle.
    shown->resize(1200, 600);
    QTest::qWait(20);
    const auto drag = [&](int by) {
        QSplitterHandle *handle = split->handle(split->indexOf(detail));
        // The pointer's screen positions: the handle moves under it as it goes.
        const QPoint start = handle->mapToGlobal(handle->rect().center());
        const auto send = [&](QEvent::Type type, int dx, Qt::MouseButtons buttons) {
            const QPoint at = start + QPoint(dx, 0);
            QMouseEvent event(type, handle->mapFromGlobal(at), at, Qt::LeftButton, buttons, {});
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, 0, Qt::LeftButton);
        send(QEvent::MouseMove, by / 2, Qt::LeftButton);
        send(QEvent::MouseMove, by, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, by, Qt::NoButton);
        QTest::qWait(10);
    };
    const int before = width(detail);
    drag(-100);
    // Within the few pixels of the handle's grip.
    EXPECT_NEAR(width(detail), before + 100, 3) << "the divider moves";
    drag(800);
    EXPECT_EQ(width(detail), IssueDetailContainerView::minimumWidth);
    drag(-2000);
    EXPECT_EQ(width(central), contentMinimumWidth);
    expectNothingCovered("dragged");
}

// On a screen too narrow for every pane at its minimum width (content wide enough to need
// most of it, a large font say), the window stays within the screen: opening the activity
// closes the issue detail, and an issue shown closes the activity.
TEST_F(MainWindowWindowTest, OnAScreenTooNarrowForEveryPaneTheDetailGivesWayFirst)
{
    const QRect area = window->screen()->availableGeometry();
    // Sidebar, content and detail fit; with the activity beside them they do not.
    contentMinimumWidth = area.width() - 200 - IssueDetailContainerView::minimumWidth - 200;
    MainWindowController *narrow = wireframe->createMainWindow(nullptr);
    QMainWindow *shown = narrow->window();
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    QWidget *detail = narrow->issueDetailContainer()->view();
    const auto expectWithinTheScreen = [&](const char *when) {
        QTest::qWait(20);
        EXPECT_LE(shown->minimumSizeHint().width() + shown->frameGeometry().width() - shown->width(), area.width()) << when;
        EXPECT_TRUE(area.contains(shown->frameGeometry())) << when;
        EXPECT_GE(content->width(), contentMinimumWidth) << when;
    };
    narrow->setIssueDetailWidth(IssueDetailContainerView::minimumWidth);
    expectWithinTheScreen("the detail");
    EXPECT_TRUE(narrow->isIssueDetailVisible());
    EXPECT_GE(detail->width(), IssueDetailContainerView::minimumWidth);

    narrow->showEventsPanel();
    expectWithinTheScreen("the activity opened");
    EXPECT_TRUE(narrow->isEventsPanelVisible());
    EXPECT_FALSE(narrow->isIssueDetailVisible()) << "the detail gave way";

    narrow->setIssueDetailWidth(450);
    expectWithinTheScreen("an issue shown");
    EXPECT_TRUE(narrow->isIssueDetailVisible());
    EXPECT_FALSE(narrow->isEventsPanelVisible()) << "the activity gave way";

    narrow->toggleEventsPanel();
    expectWithinTheScreen("the activity toggled on");
    EXPECT_FALSE(narrow->isIssueDetailVisible());
    narrow->toggleIssueDetail();
    expectWithinTheScreen("the detail toggled on");
    EXPECT_FALSE(narrow->isEventsPanelVisible());
}

// A frame kept from a larger screen, or from beyond this one's edges, opens within the
// screen's available area, title bar included.
TEST_F(MainWindowWindowTest, ARestoredFrameOpensWithinTheScreen)
{
    const QString autosaveName = QStringLiteral("MainWindowController.window.autosaveName");
    const QRect area = window->screen()->availableGeometry();
    const QList<QRect> kept {
        QRect(-300, -200, area.width() + 800, area.height() + 500),
        QRect(area.right() - 100, area.bottom() - 50, 900, 600),
        QRect(area.left() + 40, area.top(), 900, 600),
    };
    for (const QRect &frame : kept) {
        SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).toStdString());
        QWidget elsewhere;
        elsewhere.setGeometry(frame);
        QSettings().setValue(autosaveName, elsewhere.saveGeometry());
        QMainWindow *restored = wireframe->createMainWindow(nullptr)->window();
        restored->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(restored));
        QTest::qWait(20);
        EXPECT_TRUE(area.contains(restored->frameGeometry()))
            << restored->frameGeometry().x() << "," << restored->frameGeometry().y() << " "
            << restored->frameGeometry().width() << "x" << restored->frameGeometry().height();
        restored->close();
    }
    QSettings().remove(autosaveName);
}

TEST_F(MainWindowWindowTest, EscapeClosesTheEventsPaneThenTheDetailPaneThenGoesOn)
{
    controller->setIssueDetailWidth(450);
    controller->showEventsPanel();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(controller->isEventsPanelVisible());
    EXPECT_TRUE(controller->isIssueDetailVisible());
    EXPECT_EQ(events->cleared, 1);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(controller->isIssueDetailVisible());
    EXPECT_FALSE(button(MainWindowToolbarItem::issueDetail)->isChecked());
    EXPECT_FALSE(controller->cancelOperation()) << "nothing is left to close";
}

// Escape in a field of the detail pane ends the typing there as the field does (the comment
// keeps its text, the summary puts the stored one back) and leaves the pane open; Escape from
// outside a field closes the pane as before.
TEST_F(MainWindowWindowTest, EscapeInADetailFieldEndsItsEditAndLeavesThePaneOpen)
{
    realDetails = true;
    Issue *issue = makeIssue(QStringLiteral("DEMO-5"));
    issue->setSummary(QStringLiteral("Stored"));
    controller->presenter()->selectIssue(issue);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownIssue() == issue; }, 5000));
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    IssueDetailView *pane = nullptr;
    for (IssueDetailView *each : controller->issueDetailContainer()->view()->findChildren<IssueDetailView *>())
        if (each->isVisible())
            pane = each;
    ASSERT_NE(pane, nullptr);
    struct Row
    {
        const char *field;
        bool clickToEdit;
        QString kept;
    };
    const QList<Row> rows {
        { "IssueDetailTypeCommentTableCellView.commentTextView", false, QStringLiteral("Half written") },
        { "IssueDetailSummaryTableCellView.summaryTextView", true, QStringLiteral("Stored") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.field);
        auto *text = pane->findChild<TextView *>(QString::fromLatin1(row.field));
        ASSERT_NE(text, nullptr);
        if (row.clickToEdit)
            QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        text->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }, 2000));
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("Half written"));
        QTest::keyClick(text, Qt::Key_Escape);
        EXPECT_TRUE(controller->isIssueDetailVisible()) << "the pane stays";
        EXPECT_EQ(text->toPlainText(), row.kept);
        EXPECT_FALSE(text->hasFocus() && !text->isReadOnly()) << "the typing has ended";
    }
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(controller->isIssueDetailVisible());
}

// Closing a main window whose detail pane holds edits not yet saved asks first, naming the
// issue: Cancel keeps the window, Save keeps it until the site has the edits (a refused save
// keeps it open), Don't Save closes it.
TEST_F(MainWindowWindowTest, ClosingAWindowWithUnsavedEditsInItsPaneAsksFirst)
{
    const auto showEdited = [&](MainWindowController *shownController, const QString &key) {
        shownController->presenter()->selectIssue(makeIssue(key));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !details.isEmpty() && details.last()->shown
                                                 && details.last()->shown->key() == key; }, 5000));
        details.last()->unsaved = true;
        return details.last();
    };
    const std::shared_ptr<WidgetDetail> edited = showEdited(controller, QStringLiteral("DEMO-4"));
    ASSERT_TRUE(edited);
    const QPointer<QMainWindow> shown(window);

    QString question;
    answerQuestion(QMessageBox::RejectRole, &question);
    ASSERT_TRUE(shown);
    shown->close();
    EXPECT_TRUE(question.contains(QStringLiteral("DEMO-4"))) << qPrintable(question);
    EXPECT_TRUE(shown && shown->isVisible()) << "Cancel keeps the window";
    EXPECT_EQ(edited->saves, 0);

    answerQuestion(QMessageBox::AcceptRole);
    ASSERT_TRUE(shown);
    shown->close();
    EXPECT_EQ(edited->saves, 1);
    EXPECT_TRUE(shown && shown->isVisible()) << "open while the edits are on their way";
    edited->saving = false; // refused: still unsaved
    QTest::qWait(200);
    EXPECT_TRUE(shown && shown->isVisible()) << "a refused save keeps the window";

    answerQuestion(QMessageBox::AcceptRole);
    ASSERT_TRUE(shown);
    shown->close();
    EXPECT_EQ(edited->saves, 2);
    edited->unsaved = false;
    edited->saving = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, 2000)) << "saved: it closes";

    MainWindowController *second = wireframe->createMainWindow(nullptr);
    second->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second->window()));
    const std::shared_ptr<WidgetDetail> dropped = showEdited(second, QStringLiteral("DEMO-6"));
    const QPointer<QMainWindow> secondShown(second->window());
    answerQuestion(QMessageBox::DestructiveRole);
    ASSERT_TRUE(secondShown);
    secondShown->close();
    EXPECT_TRUE(!secondShown || !secondShown->isVisible()) << "Don't Save closes it";
    EXPECT_EQ(dropped->saves, 0);
}

// The backlog's inline row does not come back once its window is gone: closing a window
// whose row holds a typed summary asks, naming it, with nothing to save (Close or Cancel).
// A row with no summary typed (or one already created) asks nothing.
TEST_F(MainWindowWindowTest, ClosingAWindowWithANewIssueTypedInItsBacklogAsksFirst)
{
    FakeBacklog backlog(log);
    mainView->backlog = &backlog;
    Issue *row = Issue::insertNew(mainContext());
    backlog.pendingIssue = row;
    const struct
    {
        const char *summary;
        bool beingCreated;
        bool asks;
    } rows[] = { { "", true, false }, { "  ", true, false }, { "Offline banner", false, false },
        { "Offline banner", true, true } };
    for (const auto &each : rows) {
        row->setSummary(QString::fromUtf8(each.summary));
        row->setIsBeingCreated(each.beingCreated);
        EXPECT_EQ(controller->presenter()->unsavedNewIssues().isEmpty(), !each.asks) << each.summary;
    }

    const QPointer<QMainWindow> shown(window);
    QString question;
    QStringList roles;
    const auto answer = [&](QMessageBox::ButtonRole role) {
        QTimer::singleShot(50, [&, role] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            question = box->windowTitle() + u' ' + box->text();
            roles.clear();
            for (QAbstractButton *button : box->buttons())
                roles.append(QString::number(int(box->buttonRole(button))));
            for (QAbstractButton *button : box->buttons())
                if (box->buttonRole(button) == role)
                    button->click();
        });
    };
    answer(QMessageBox::RejectRole);
    shown->close();
    EXPECT_TRUE(question.startsWith(QStringLiteral("Close this window? "))) << qPrintable(question);
    EXPECT_TRUE(question.contains(QStringLiteral("“Offline banner”"))) << qPrintable(question);
    EXPECT_FALSE(roles.contains(QString::number(int(QMessageBox::AcceptRole)))) << "nothing to save";
    EXPECT_TRUE(shown && shown->isVisible()) << "Cancel keeps the window";

    answer(QMessageBox::DestructiveRole);
    shown->close();
    EXPECT_TRUE(!shown || !shown->isVisible()) << "Close closes it";
    mainView->backlog = nullptr;
}

TEST_F(MainWindowWindowTest, AShownIssueCoversTheNoIssueTextUntilItIsTakenOut)
{
    Issue *issue = makeIssue(QStringLiteral("DEMO-7"));
    controller->presenter()->selectIssue(issue);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownIssue() == issue; }, 5000));
    ASSERT_EQ(details.size(), 1);
    EXPECT_TRUE(controller->isIssueDetailVisible());
    EXPECT_TRUE(details.first()->view->isVisible());
    QLabel *noIssue = controller->issueDetailContainer()->view()->noSelectionTextField();
    EXPECT_EQ(details.first()->view->parentWidget(), controller->issueDetailContainer()->view());
    controller->removeIssueDetailContent();
    EXPECT_FALSE(details.first()->view->isVisible());
    EXPECT_TRUE(noIssue->isVisible());
}

// Every issue shown in the pane builds its detail module; only a few of them are kept, so
// that the window (and what a screen reader walks of it) does not grow with every issue.
TEST_F(MainWindowWindowTest, FiftyIssuesShownInTurnLeaveAFewDetailPanesInTheWindow)
{
    realDetails = true;
    QWidget *container = controller->issueDetailContainer()->view();
    for (int number = 1; number <= 50; ++number) {
        Issue *issue = makeIssue(QStringLiteral("DEMO-%1").arg(number));
        issue->setSummary(QStringLiteral("Issue %1").arg(number));
        controller->presenter()->selectIssue(issue);
        // The pane shows it once the selection's pause is over, which a loaded machine may
        // stretch: wait for the issue, not for a fixed time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownIssue() == issue; }, 5000)) << number;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<IssueDetailView *> panes = container->findChildren<IssueDetailView *>();
    EXPECT_LE(panes.size(), 3);
    EXPECT_EQ(std::count_if(panes.cbegin(), panes.cend(), [](IssueDetailView *pane) { return pane->isVisible(); }), 1);
    // The widgets of the pane are those of the few panes kept, whatever the number shown.
    const qsizetype perPane = panes.first()->findChildren<QWidget *>().size() + 1;
    EXPECT_LE(container->findChildren<QWidget *>().size(), 3 * perPane + 5);
    EXPECT_EQ(controller->presenter()->cachedIssueKeys().size(), panes.size());
}

// Issue windows are found by their issue's key, among issue windows only.
TEST_F(MainWindowWindowTest, IssueWindowsAreReusedByKeyAndCascade)
{
    Issue *first = makeIssue(QStringLiteral("DEMO-1"));
    Issue *second = makeIssue(QStringLiteral("DEMO-2"));
    wireframe->openIssueWindow(first, false);
    // Room below and to the right of it for the next one.
    ContainerWindowController::controllerOf(details.at(0)->view)->window()->setGeometry(50, 50, 400, 300);
    wireframe->openIssueWindow(first, true);
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details.first()->refreshes, 1) << "reopened with reload";
    EXPECT_TRUE(wireframe->isIssueWindowOpen(first));

    // A main window titled as an issue's key is no issue window.
    window->setWindowTitle(QStringLiteral("DEMO-2"));
    EXPECT_FALSE(wireframe->isIssueWindowOpen(second));
    wireframe->openIssueWindow(second, false);
    ASSERT_EQ(details.size(), 2);

    auto *firstWindow = ContainerWindowController::controllerOf(details.at(0)->view)->window();
    auto *secondWindow = ContainerWindowController::controllerOf(details.at(1)->view)->window();
    EXPECT_EQ(secondWindow->objectName(), QStringLiteral("Windows.issueDetailDEMO-2"));
    EXPECT_EQ(secondWindow->pos(), firstWindow->pos() + QPoint(10, 10));
    EXPECT_EQ(wireframe->issueWindowPresenters().size(), 2);

    wireframe->closeIssueWindow(first->key());
    QTest::qWait(10);
    EXPECT_EQ(details.at(0)->closed, 1);
    EXPECT_FALSE(wireframe->isIssueWindowOpen(first));
    EXPECT_EQ(wireframe->windowControllers().size(), 2) << "the main window and the second issue window";
}

// Issue windows and sheets open over the window they come from, a new main window off the
// one it would cover, each with its frame (title bar included) on the screen.
TEST_F(MainWindowWindowTest, NewWindowsOpenOverTheirWindowAndOnTheScreen)
{
    // No frame kept from an earlier window.
    QSettings().remove(ContainerWindowModes::frameAutosaveName(ContainerWindowMode::issueDetail));
    QSettings().remove(ContainerWindowModes::frameAutosaveName(ContainerWindowMode::jqlBuilder));
    const QRect area = window->screen()->availableGeometry();
    window->setGeometry(120, 90, 560, 420);
    QApplication::setActiveWindow(window);
    QTest::qWait(10);
    const QRect main = window->frameGeometry();
    const auto expectOverTheMainWindow = [&](QWidget *opened) {
        ASSERT_TRUE(opened);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
        const QRect frame = opened->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << opened->objectName().toStdString() << " " << frame.top() << " " << frame.bottom();
        EXPECT_NEAR(frame.center().x(), main.center().x(), 1) << opened->objectName().toStdString();
    };

    wireframe->openIssueWindow(makeIssue(QStringLiteral("DEMO-1")), false);
    ASSERT_EQ(details.size(), 1);
    expectOverTheMainWindow(ContainerWindowController::controllerOf(details.first()->view)->window());

    controller->presentQueryBuilder(false);
    expectOverTheMainWindow(wireframe->containerSheet(controller));
    wireframe->endContainerSheet(controller);

    // A new window takes the frame the last one left, the one still open.
    const QString autosaveName = QStringLiteral("MainWindowController.window.autosaveName");
    QSettings().setValue(autosaveName, window->saveGeometry());
    QMainWindow *second = wireframe->createMainWindow(nullptr)->window();
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    EXPECT_EQ(second->frameGeometry().topLeft(), main.topLeft() + QPoint(WindowPlacement::cascadeStep, WindowPlacement::cascadeStep));
    EXPECT_EQ(second->size(), window->size());
    EXPECT_TRUE(area.contains(second->frameGeometry()));
    QSettings().remove(autosaveName);
}

TEST_F(MainWindowWindowTest, AnIssueWindowWithUnsavedChangesAsksBeforeClosing)
{
    Issue *issue = makeIssue(QStringLiteral("DEMO-3"));
    wireframe->openIssueWindow(issue, false);
    ASSERT_EQ(details.size(), 1);
    details.first()->unsaved = true;
    auto *container = ContainerWindowController::controllerOf(details.first()->view);
    container->window()->close();
    ASSERT_TRUE(container->closeConfirmation());
    EXPECT_TRUE(container->window()->isVisible());
    EXPECT_EQ(details.first()->closed, 0);

    // "Close" closes it for good.
    QMessageBox *box = container->closeConfirmation();
    for (QAbstractButton *choice : box->buttons()) {
        if (box->buttonRole(choice) == QMessageBox::DestructiveRole)
            choice->click();
    }
    QTest::qWait(10);
    EXPECT_EQ(details.first()->closed, 1);
    EXPECT_FALSE(wireframe->isIssueWindowOpen(issue));
}

// A container sheet is ended as itself: an alert up on the same window stays.
TEST_F(MainWindowWindowTest, EndingTheContainerSheetLeavesOtherSheetsAlone)
{
    controller->presentQueryBuilder(false);
    QWidget *sheet = wireframe->containerSheet(controller);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    controller->presentQueryBuilder(true);
    EXPECT_EQ(details.size(), 1) << "one container sheet at a time";

    QMessageBox alert(QMessageBox::Information, QStringLiteral("Note"), QStringLiteral("Up"), QMessageBox::Ok, window);
    alert.setWindowModality(Qt::WindowModal);
    alert.show();
    wireframe->endContainerSheet(controller);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(alert.isVisible());
    EXPECT_FALSE(wireframe->containerSheet(controller));
    wireframe->endContainerSheet(controller);
    wireframe->endSignInSheet(controller);
    EXPECT_TRUE(alert.isVisible());
}

// A refused session shows one sign-in sheet per window while it is up; ending it ends that
// sheet, not the container sheet beside it.
TEST_F(MainWindowWindowTest, ARefusedSessionShowsOneSignInSheetThatEndsAsItself)
{
    controller->presentQueryBuilder(false);
    QWidget *container = wireframe->containerSheet(controller);
    ASSERT_TRUE(container);
    controller->presenter()->presentSignInSheet();
    controller->presenter()->presentSignInSheet();
    ASSERT_EQ(signIns.size(), 1) << "not again while the sheet is up";
    QWidget *sheet = wireframe->signInSheet(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

    signIns.first()(nullptr);
    EXPECT_FALSE(wireframe->signInSheet(controller));
    EXPECT_TRUE(container->isVisible()) << "the container sheet stays";
    controller->presenter()->presentSignInSheet();
    EXPECT_EQ(signIns.size(), 2) << "a later refusal shows the sheet again";
}

// A refused session fails every request under way: it is told in one alert, whichever
// screens' requests it failed, and once the sign-in sheet is gone nothing is left up that
// blocks the window (its menus).
TEST_F(MainWindowWindowTest, ARefusedSessionIsToldOnceAndLeavesNothingBlockingTheWindow)
{
    const auto refusal = [](const char *path) {
        return ZuvoDataKitError::refusedSession(ZuvoDataKitError::defaultTitle(),
            QStringLiteral("The server refused the request. Please sign in again.\n\nhttps://demo.zuvo.invalid")
                + QLatin1String(path));
    };
    const auto shownAlerts = [] {
        int shown = 0;
        for (QWidget *widget : QApplication::allWidgets())
            shown += qobject_cast<QMessageBox *>(widget) && widget->isVisible() ? 1 : 0;
        return shown;
    };
    const auto blockingWindows = [] {
        int modal = 0;
        for (QWidget *widget : QApplication::allWidgets())
            modal += widget->isWindow() && widget->isVisible() && widget->windowModality() != Qt::NonModal ? 1 : 0;
        return modal;
    };
    controller->presenter()->presentSignInSheet();
    QWidget *sheet = wireframe->signInSheet(controller);
    ASSERT_TRUE(sheet);
    controller->handle(refusal("/rest/api/2/status"));
    AlertSheet::showError(window->centralWidget(), refusal("/rest/greenhopper/1.0/rapidviews/list"));
    controller->handle(refusal("/rest/api/2/project"));
    EXPECT_EQ(shownAlerts(), 1);

    // The user closes the sign-in window without signing in: the alert on it goes with it.
    sheet->close();
    QTest::qWait(10);
    EXPECT_EQ(shownAlerts(), 0);
    EXPECT_EQ(blockingWindows(), 0);

    // Another failure is still told, and a refusal after this one too.
    controller->handle(ZuvoDataKitError::custom(QStringLiteral("Not found"), QString()));
    EXPECT_EQ(shownAlerts(), 1);
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            box->done(QDialog::Accepted);
    }
    controller->handle(refusal("/rest/api/2/status"));
    EXPECT_EQ(shownAlerts(), 1);
}

TEST_F(MainWindowWindowTest, ClosingTheWindowReleasesExactlyItsController)
{
    MainWindowController *second = wireframe->createMainWindow(nullptr);
    second->showWindow();
    EXPECT_EQ(wireframe->windowControllers().size(), 2);
    window->close();
    QTest::qWait(10);
    ASSERT_EQ(wireframe->windowControllers().size(), 1);
    EXPECT_EQ(wireframe->windowControllers().first(), second);
}

} // namespace

// A disabled segment's text is drawn faint, not in the enabled text colour.
TEST(ViewTypeControlLook, ADisabledSegmentReadsFainterThanAnEnabledOne)
{
    ViewTypeControl control;
    control.resize(control.sizeHint());
    auto *backlog = control.findChild<QToolButton *>(QStringLiteral("Toolbar.viewType.backlog"));
    ASSERT_TRUE(backlog);
    auto darkest = [backlog] {
        // Drawn over white: a widget that is not shown grabs with a clear background.
        const QPixmap grabbed = backlog->grab();
        QImage image(grabbed.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter(&image).drawPixmap(0, 0, grabbed);
        int least = 255;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    };
    control.setSegmentEnabled(1, true);
    const int enabled = darkest();
    control.setSegmentEnabled(1, false);
    const int disabled = darkest();
    EXPECT_GT(disabled - enabled, 60) << "enabled " << enabled << ", disabled " << disabled;
}

namespace {

TEST_F(MainWindowWindowTest, NewTabsShareOneFrameWithTheirBarFromTheSecondTab)
{
    window->setWindowTitle(QStringLiteral("Zuvo Desktop Scrum"));
    EXPECT_FALSE(MainWindowTabGroup::of(window)) << "one window has no tabs";

    // The tab bar's new-tab button, or the menu's New Tab: a whole module of its own.
    controller->newWindowForTab();
    MainWindowTabGroup *group = MainWindowTabGroup::of(window);
    ASSERT_TRUE(group);
    QPointer<MainWindowTabGroup> frame(group);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(group));
    ASSERT_EQ(group->count(), 2);
    QMainWindow *second = group->currentTab();
    ASSERT_NE(second, window);
    MainWindowController *secondController = MainWindowController::controllerOf(second);
    ASSERT_TRUE(secondController);
    EXPECT_NE(secondController->presenter(), controller->presenter()) << "each tab its own module";
    EXPECT_NE(secondController->presenter()->sidebarPresenter(), controller->presenter()->sidebarPresenter());
    EXPECT_EQ(wireframe->windowControllers().size(), 2);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(window->isVisible()) << "only the selected tab is shown";
    EXPECT_TRUE(group->tabBarView()->isVisible());
    EXPECT_EQ(group->tabBarView()->parentWidget(), second->centralWidget()) << "over the tab's central area";
    EXPECT_EQ(AbstractWindowController::controllerOf(group), secondController) << "the frame answers for its tab";
    EXPECT_EQ(AbstractWindowController::controllerOf(window), controller);
    EXPECT_EQ(KeyWindow::mainWindowControllers().size(), 2);

    second->setWindowTitle(QStringLiteral("Support Kanban"));
    EXPECT_EQ(group->tabBar()->tabText(1), QStringLiteral("Support Kanban"));
    EXPECT_EQ(group->windowTitle(), QStringLiteral("Support Kanban"));
    EXPECT_EQ(group->tabBar()->tabText(0), QStringLiteral("Zuvo Desktop Scrum"));

    // Ctrl+Shift+Tab, as Backtab or as Tab with Shift, goes back a tab; Ctrl+Tab on.
    QApplication::setActiveWindow(group);
    QTest::keyClick(second, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(group->currentTab(), window);
    QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(group->currentTab(), second);
    QTest::keyClick(second, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(group->currentTab(), window);
    group->selectNextTab();
    group->selectPreviousTab();
    EXPECT_EQ(group->currentTab(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(group->windowTitle(), QStringLiteral("Zuvo Desktop Scrum"));
    EXPECT_EQ(group->tabBarView()->parentWidget(), window->centralWidget());
    EXPECT_EQ(AbstractWindowController::controllerOf(group), controller);

    // Closing the last but one tab hides the bar; the frame stays with the other.
    group->selectNextTab();
    group->closeCurrentTab();
    QTest::qWait(20);
    ASSERT_TRUE(frame);
    EXPECT_EQ(group->count(), 1);
    EXPECT_EQ(group->currentTab(), window);
    EXPECT_FALSE(group->tabBarView()->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(wireframe->windowControllers().size(), 1) << "the closed tab's module is let go";

    // A third tab after the one left, then the frame's close closes every tab.
    controller->addTabbedWindow(wireframe->createMainWindow(nullptr)->window());
    EXPECT_EQ(group->count(), 2);
    group->close();
    QTest::qWait(20);
    EXPECT_FALSE(frame) << "the frame goes with its last tab";
    EXPECT_TRUE(wireframe->windowControllers().isEmpty());
}

} // namespace
