/*
 * Checks the main menu in three layers: which action kinds a window state enables, how an item's
 * tag leads to a kind, a title and an enabled state, and whether the menu description gives its
 * items matching tags. A MenuContext holds the state, isMenuActionEnabled() judges a kind against
 * it, and validate() combines that answer, asked through a delegate, with the show or hide title.
 * The layers are joined by numbers, so a changed tag or kind value must be changed in all of them.
 */
#include "Services/MainMenuControllerDelegate.h"
#include "Services/MainMenuDescription.h"
#include "Services/MainMenuValidation.h"
#include "Services/MenuActionKind.h"
#include "Services/MenuContext.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

namespace {

using Kind = MenuActionKind;
using KeyWindow = MenuContext::KeyWindow;
using ViewMode = MenuContext::ViewMode;

// Tries every value from 0 up to the count, so the result is in ascending order and can be
// compared directly with the lists in the table.
QList<int> enabledKinds(const MenuContext &context)
{
    QList<int> kinds;
    for (int kind = 0; kind < menuActionKindCount; ++kind) {
        if (isMenuActionEnabled(static_cast<Kind>(kind), context))
            kinds.append(kind);
    }
    return kinds;
}

// Both ends are included: range(4, 6) gives 4, 5, 6. It is empty when from is above to.
QList<int> range(int from, int to)
{
    QList<int> values;
    for (int value = from; value <= to; ++value)
        values.append(value);
    return values;
}

// A signed-in main window with its central view and time tracking on; the parameters cover what
// the table varies most.
MenuContext mainWindow(ViewMode mode, bool sprints = false, bool issueDetail = false)
{
    MenuContext context;
    context.hasCurrentAccount = true;
    context.keyWindow = KeyWindow::mainWindow;
    context.hasMainViewPresenter = true;
    context.viewMode = mode;
    context.boardHasSprintsEnabled = sprints;
    context.showsIssueDetail = issueDetail;
    context.showsTimeTracking = true;
    return context;
}

TEST(MenuActionKinds, WhichKindsEachStateEnables)
{
    // The issue window is the base for the next two contexts. Each copy changes one field, so a
    // difference in the result comes from that field.
    MenuContext issueWindow;
    issueWindow.hasCurrentAccount = true;
    issueWindow.keyWindow = KeyWindow::containerWindow;
    issueWindow.showsIssueDetail = true;
    issueWindow.showsTimeTracking = true;
    MenuContext withoutTimeTracking = issueWindow;
    withoutTimeTracking.showsTimeTracking = false;

    // With no issue shown, kind 1 and the kinds 21 to 36 drop out, which leaves 0 and 2.
    MenuContext createIssueWindow = issueWindow;
    createIssueWindow.showsIssueDetail = false;

    MenuContext mainWithoutPresenter = mainWindow(ViewMode::none);
    // The expected kinds equal those of a main window showing nothing, so 4 to 13 do not depend on
    // the presenter.
    mainWithoutPresenter.hasMainViewPresenter = false;

    // The numbers are raw MenuActionKind values. In these rows 4 to 13 come with a main window, 14
    // to 16 with a board or its backlog, 17 to 20 with a view that has content, and 21 to 36 with
    // an issue shown. Kind 3 needs more than the sprint setting: the issue list row has sprints on
    // and still lacks it.
    const struct
    {
        const char *name;
        MenuContext context;
        QList<int> enabled;
    } cases[] = {
        {"no window, signed out", MenuContext{}, {2}},
        {"an issue window", issueWindow, QList<int>{0, 1, 2} + range(21, 36)},
        {"an issue window, time tracking off: no Log Time", withoutTimeTracking,
         QList<int>{0, 1, 2} + range(21, 24) + range(26, 36)},
        {"a create-issue window", createIssueWindow, {0, 2}},
        {"a main window showing nothing", mainWindow(ViewMode::none), QList<int>{0, 1, 2} + range(4, 13)},
        {"a main window without its central view", mainWithoutPresenter, QList<int>{0, 1, 2} + range(4, 13)},
        {"a project backlog", mainWindow(ViewMode::backlogProject), QList<int>{0, 1, 2} + range(4, 13) + range(17, 20)},
        {"a Kanban board without sprints", mainWindow(ViewMode::kanban),
         QList<int>{0, 1, 2} + range(4, 20)},
        {"a board backlog with sprints", mainWindow(ViewMode::backlogBoard, true),
         QList<int>{0, 1, 2, 3} + range(4, 20)},
        {"an issue list with an issue shown", mainWindow(ViewMode::issueList, true, true),
         QList<int>{0, 1, 2} + range(4, 13) + range(17, 36)},
        {"search", mainWindow(ViewMode::search), QList<int>{0, 1, 2} + range(4, 13) + range(17, 20)},
    };
    // Whole lists are compared, so a kind enabled by mistake fails just like a missing one.
    for (const auto &row : cases)
        EXPECT_EQ(enabledKinds(row.context), row.enabled) << row.name;
}

// Stands in for the program's controller: it answers from a context the test sets and notes each
// kind it was asked about. The commands do nothing, as validation is all that is tested.
class KindsDelegate final : public MainMenuControllerDelegate
{
public:
    MenuContext context;
    QList<Kind> asked;
    bool isMenuActionEnabled(Kind kind) override
    {
        asked.append(kind);
        // The leading :: is needed, because the member of the same name hides the free function
        // and takes one argument instead of two.
        return ::isMenuActionEnabled(kind, context);
    }
    IssueDetailPresenterProtocol *keyWindowIssueDetailPresenter() override { return nullptr; }
    void showSmartbar() override {}
    void createIssueInNewWindow() override {}
    void newWindow() override {}
    void newTab() override {}
    void minimiseToolbar() override {}
    void expandToolbar() override {}
    void showQuickFilters() override {}
    void hideQuickFilters() override {}
    void synchronizeBoardsAndProjects() override {}
    void deepSynchronizeCurrentView() override {}
    void synchronizeCurrentView() override {}
    void collapseAllBacklog() override {}
    void expandAllBacklog() override {}
    void deleteIssue() override {}
    void viewOnWebsite() override {}
    void copyMetadata() override {}
    void copyURL() override {}
    void copyIdentifier() override {}
    void boardView() override {}
    void backlogView() override {}
    void newSprint() override {}
    void newList() override {}
    void newQuickFilter() override {}
};

TEST(MainMenuValidation, TagsMapToKinds)
{
    using MainMenuValidation::kindForTag;
    EXPECT_EQ(kindForTag(1), Kind::signedIn);
    EXPECT_EQ(kindForTag(2), Kind::mainWindowOrIssueDetail);
    EXPECT_EQ(kindForTag(3), Kind::always);
    EXPECT_EQ(kindForTag(6), Kind::find);
    EXPECT_EQ(kindForTag(7), Kind::quickFilters);
    EXPECT_EQ(kindForTag(8), Kind::eventsPane);
    EXPECT_EQ(kindForTag(9), Kind::issueDetailPane);
    EXPECT_EQ(kindForTag(10), Kind::sidebar);
    // These tags follow one offset: tag 12 is kind 15 and tag 33 is kind 36. The tags from 34 on
    // break the pattern and are checked one by one.
    for (int tag = 12; tag <= 33; ++tag)
        EXPECT_EQ(kindForTag(tag), static_cast<Kind>(tag + 3)) << tag;
    EXPECT_EQ(kindForTag(34), Kind::toolbar);
    EXPECT_EQ(kindForTag(35), Kind::newSprint);
    EXPECT_EQ(kindForTag(36), Kind::newTab);
    EXPECT_EQ(kindForTag(37), Kind::newListOrQuickFilter);
    // Tags 4, 5 and 11 lie among the mapped ones but have no kind, because validate() decides
    // those items without asking for one.
    for (int tag : {0, 4, 5, 11, 38, 100})
        EXPECT_EQ(kindForTag(tag), std::nullopt) << tag;
    // No tag reaches kinds 6, 7 and 14.
    QSet<Kind> reached;
    // Runs past 37, the highest tag with a kind.
    for (int tag = 0; tag <= 40; ++tag) {
        if (const auto kind = kindForTag(tag))
            reached.insert(*kind);
    }
    EXPECT_FALSE(reached.contains(Kind::mainWindow6));
    EXPECT_FALSE(reached.contains(Kind::mainWindow7));
    EXPECT_FALSE(reached.contains(Kind::boardView14));
}

TEST(MainMenuValidation, ShowHideTitlesFollowTheKeyMainWindow)
{
    using MainMenuValidation::validate;
    KindsDelegate delegate;
    delegate.context = mainWindow(ViewMode::kanban);
    // A reference, not a copy: changing it also changes what the delegate answers from, so the
    // title and the enabled state rest on the same window.
    MenuContext &context = delegate.context;
    // Each title offers the opposite of the current state: a visible bar gives "hide", the closed
    // events pane gives "show", and an icon-only toolbar gives "expand".
    context.quickFiltersBarVisible = true;
    context.eventsPaneVisible = false;
    context.issueDetailPaneVisible = true;
    context.sidebarVisible = true;
    context.toolbarIconOnly = true;
    EXPECT_EQ(validate(7, &delegate, context, 0).title, MenuTitle::hideQuickFilters);
    EXPECT_EQ(validate(8, &delegate, context, 0).title, MenuTitle::showNotifications);
    EXPECT_EQ(validate(9, &delegate, context, 0).title, MenuTitle::hideIssueDetail);
    EXPECT_EQ(validate(10, &delegate, context, 0).title, MenuTitle::hideSidebar);
    EXPECT_EQ(validate(34, &delegate, context, 0).title, MenuTitle::expandToolbar);
    // Tag 12 has no pair of titles, so no new title is given.
    EXPECT_EQ(validate(12, &delegate, context, 0).title, std::nullopt);

    // An issue window: the panes are not its own, so the show variants, and disabled.
    MenuContext issueWindow = context;
    issueWindow.keyWindow = KeyWindow::containerWindow;
    issueWindow.showsIssueDetail = true;
    // Since context refers to this same object, it describes the issue window from here on, also
    // in the last two checks.
    delegate.context = issueWindow;
    // The copied state still says the issue detail pane is visible; the show title comes from the
    // key window not being a main window.
    EXPECT_EQ(validate(9, &delegate, issueWindow, 0), (MainMenuValidation::ItemState{false, MenuTitle::showIssueDetail}));
    EXPECT_EQ(validate(34, &delegate, issueWindow, 0),
              (MainMenuValidation::ItemState{false, MenuTitle::minimiseToolbar}));
    // Tag 18 is kind 18 + 3 = 21, the first of the kinds that a shown issue enables.
    EXPECT_TRUE(validate(18, &delegate, issueWindow, 0).enabled) << "assign to me works on the issue window";

    // Without a delegate: the show variants, and enabled.
    EXPECT_EQ(validate(7, nullptr, context, 0), (MainMenuValidation::ItemState{true, MenuTitle::showQuickFilters}));
    EXPECT_EQ(validate(34, nullptr, context, 0), (MainMenuValidation::ItemState{true, MenuTitle::minimiseToolbar}));
}

TEST(MainMenuValidation, TheItemsDecidedByTheControllerItself)
{
    using MainMenuValidation::validate;
    KindsDelegate delegate;
    delegate.context = mainWindow(ViewMode::kanban);
    // Tags 4 and 5 follow these two flags, one on and one off, so a mix-up of the two would fail.
    delegate.context.boardSegmentEnabled = true;
    delegate.context.backlogSegmentEnabled = false;
    EXPECT_TRUE(validate(4, &delegate, delegate.context, 0).enabled);
    EXPECT_FALSE(validate(5, &delegate, delegate.context, 0).enabled);
    EXPECT_FALSE(validate(4, nullptr, delegate.context, 0).enabled) << "the segments need the delegate";
    // Tag 11 depends on the last argument alone: 0 disables the item and 3 enables it, with the
    // same context.
    EXPECT_FALSE(validate(11, &delegate, delegate.context, 0).enabled);
    EXPECT_TRUE(validate(11, &delegate, delegate.context, 3).enabled);
    // Tags with no kind and no rule of their own stay enabled, even in an empty, signed-out
    // context.
    for (int tag : {0, 38, 99})
        EXPECT_TRUE(validate(tag, &delegate, MenuContext{}, 0).enabled) << tag;
    EXPECT_TRUE(delegate.asked.isEmpty()) << "none of these asks the delegate";
    // The first tag here that has a kind, so the delegate's list goes from empty to exactly one
    // entry.
    EXPECT_TRUE(validate(12, &delegate, delegate.context, 0).enabled);
    EXPECT_EQ(delegate.asked, QList<Kind>{Kind::collapseAllBacklog});
}

TEST(MainMenuDescription, EveryItemHasATitleANameAndATagThatMeansWhatItDoes)
{
    // Shared by all menus, so an action name may not come back in another menu either.
    QSet<QString> names;
    QMap<MainMenuDescription::Command, int> tags;
    for (const MainMenuDescription::Menu &menu : MainMenuDescription::menus()) {
        EXPECT_FALSE(menu.title.isEmpty());
        for (const MainMenuDescription::Item &item : menu.items) {
            EXPECT_FALSE(item.title.isEmpty()) << qPrintable(item.actionName);
            EXPECT_FALSE(names.contains(item.actionName)) << qPrintable(item.actionName);
            names.insert(item.actionName);
            // A command listed twice keeps its last tag and counts once, so the size below is the
            // number of different commands.
            tags.insert(item.command, item.tag);
        }
    }
    using Command = MainMenuDescription::Command;
    // Holds as long as contactSupport is the last enumerator and the values run from 0 without
    // gaps. A command added after it must take its place here.
    EXPECT_EQ(tags.size(), static_cast<int>(Command::contactSupport) + 1) << "every command is in the menu";
    // The tags the code reads, and the kinds the other items are judged by.
    EXPECT_EQ(tags.value(Command::boardView), 4);
    EXPECT_EQ(tags.value(Command::backlogView), 5);
    EXPECT_EQ(tags.value(Command::toggleQuickFilters), 7);
    EXPECT_EQ(tags.value(Command::toggleNotificationList), 8);
    EXPECT_EQ(tags.value(Command::toggleIssueDetail), 9);
    EXPECT_EQ(tags.value(Command::toggleSidebar), 10);
    EXPECT_EQ(tags.value(Command::boardColumns), 11);
    EXPECT_EQ(tags.value(Command::toggleToolbar), 34);
    // Goes from command to tag to kind. A command missing from the menu yields tag 0, which has no
    // kind, so its check fails instead of passing unnoticed.
    const auto kindOf = [&](Command command) { return MainMenuValidation::kindForTag(tags.value(command)); };
    EXPECT_EQ(kindOf(Command::newIssue), Kind::signedIn);
    EXPECT_EQ(kindOf(Command::newWindow), Kind::signedIn);
    EXPECT_EQ(kindOf(Command::synchronizeBoardsAndProjects), Kind::signedIn);
    EXPECT_EQ(kindOf(Command::synchronizeCurrentView), Kind::mainWindowOrIssueDetail);
    EXPECT_EQ(kindOf(Command::newSprint), Kind::newSprint);
    EXPECT_EQ(kindOf(Command::newTab), Kind::newTab);
    EXPECT_EQ(kindOf(Command::newList), Kind::newListOrQuickFilter);
    EXPECT_EQ(kindOf(Command::find), Kind::find);
    EXPECT_EQ(kindOf(Command::collapseAllBacklog), Kind::collapseAllBacklog);
    EXPECT_EQ(kindOf(Command::deepSynchronizeCurrentView), Kind::deepSynchronize);
    EXPECT_EQ(kindOf(Command::assignToMe), Kind::assignToMe);
    EXPECT_EQ(kindOf(Command::copyIdentifier), Kind::copyIdentifier);
    EXPECT_EQ(kindOf(Command::deleteIssue), Kind::deleteIssue);
    for (Command command : {Command::preferences, Command::checkForUpdates, Command::logoutAndQuit,
                            Command::resetAndQuit, Command::feedback, Command::contactSupport})
        EXPECT_EQ(kindOf(command), Kind::always);
}

} // namespace
