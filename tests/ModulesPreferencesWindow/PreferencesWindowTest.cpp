/*
 * Drives the real preferences window over a settings file and a cache folder inside a temporary
 * directory. Most tests start with open, which builds the module and waits until its window is
 * exposed, then change pages through the toolbar's actions and work the controls found on them.
 * Results are read from the widgets, from the notifications and from the settings, in places
 * through a second Settings on the same file to see what was really written. The last two tests
 * open no window and check how a stored shortcut is read and which ones are accepted.
 */
#include "Modules/PreferencesWindow/PreferencesWindowPresenter.h"
#include "Modules/PreferencesWindow/Views/AnimatedTabViewController.h"
#include "Modules/PreferencesWindow/Views/Preferenceable.h"
#include "Modules/PreferencesWindow/Views/PreferencesWindowController.h"
#include "Modules/PreferencesWindow/Views/PreferencesWindowWireframe.h"
#include "Modules/PreferencesWindow/Views/Tabs/AdvancedTabView.h"
#include "Modules/PreferencesWindow/Views/Tabs/AdvancedTabViewController.h"
#include "Modules/PreferencesWindow/Views/Tabs/GeneralTabView.h"
#include "Modules/PreferencesWindow/Views/Tabs/NotificationsTabView.h"
#include "Modules/PreferencesWindow/Views/Tabs/ShortcutRecorderView.h"
#include "Modules/PreferencesWindow/Views/Tabs/ShortcutsTabView.h"
#include "Services/DefaultSettings.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Support/NotificationCenter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

// The order of the members matters: the settings and the cache path are built from root, and the
// controller, declared last, is destroyed before the settings it works with.
class Preferences : public ::testing::Test
{
protected:
    QTemporaryDir root;
    Settings settings{root.filePath(u"settings.ini"_s)};
    // One level below "cache", which leaves room for a neighbouring folder that clearing must not
    // touch.
    QString cache = root.filePath(u"cache/Zuvo"_s);
    std::unique_ptr<PreferencesWindowController> controller;

    // Pass false to start with only the values the test has stored, so that absent settings can be
    // tried.
    void open(bool registerDefaults = true)
    {
        if (registerDefaults)
            registerDefaultSettings(settings, false);
        controller = PreferencesWindowWireframe::createModule(settings, cache);
        controller->show();
        // Clicks, focus and geometry depend on a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    }

    AnimatedTabViewController &tabs() { return *controller->tabViewController(); }
    // Finds a page by its class; the result is null when no such page hangs under the window.
    template <class View>
    View *tab()
    {
        return controller->window()->findChild<View *>();
    }
    // Chooses a tab by its action's object name, not its label, and triggers the action as a click
    // in the toolbar would. An unknown name fails the test.
    void selectTab(const QString &identifier)
    {
        for (QAction *action : tabs().toolbar()->actions()) {
            if (action->objectName() == identifier) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no tab " << qPrintable(identifier);
    }
};

TEST_F(Preferences, TheModuleIsLinkedAndTheWindowHasItsFourTabsInOrder)
{
    open();
    // The controller knows its presenter by protocol only; the concrete class is needed to look at
    // the links between the parts.
    auto presenter = std::dynamic_pointer_cast<PreferencesWindowPresenter>(controller->presenter());
    ASSERT_TRUE(presenter);
    EXPECT_EQ(presenter->windowController(), controller.get());
    ASSERT_TRUE(presenter->interactor());
    EXPECT_TRUE(presenter->wireframe());
    // The link back is weak, hence the lock. The cast gives the presenter's address as that
    // interface, which is the type to compare with.
    EXPECT_EQ(presenter->interactor()->presenter().lock().get(),
              static_cast<PreferencesWindowInteractorOutputProtocol *>(presenter.get()));
    // The interactor is known here by one protocol and its data manager refers to it by another,
    // so a dynamic cast has to cross between the two.
    EXPECT_EQ(presenter->interactor()->localDataManager()->localRequestHandler().lock().get(),
              dynamic_cast<PreferencesWindowLocalDataManagerOutputProtocol *>(presenter->interactor().get()));

    QMainWindow *window = controller->window();
    EXPECT_EQ(window->objectName(), u"Windows.preferences"_s);
    EXPECT_EQ(window->windowTitle(), u"Preferences"_s);
    QStringList identifiers;
    QStringList labels;
    for (QAction *action : tabs().toolbar()->actions()) {
        identifiers.append(action->objectName());
        labels.append(action->text());
        EXPECT_FALSE(action->icon().isNull()) << qPrintable(action->text());
    }
    EXPECT_EQ(identifiers, (QStringList{u"General"_s, u"Shortcuts"_s, u"Notifications"_s, u"Advanced"_s}));
    EXPECT_EQ(labels, identifiers);
    EXPECT_EQ(tabs().selectedIndex(), 0);
}

TEST_F(Preferences, ThePageSelectorsArePageTabsThatShowTheirPageHoweverTheyAreChosen)
{
    open();
    QMainWindow *window = controller->window();
    // Focus and key events go to the active window, and showing a window alone does not ensure
    // that it is active.
    QApplication::setActiveWindow(window);
    const QList<QAction *> actions = tabs().toolbar()->actions();
    ASSERT_EQ(actions.size(), 4);
    QList<QToolButton *> buttons;
    for (QAction *action : actions)
        buttons.append(qobject_cast<QToolButton *>(tabs().toolbar()->widgetForAction(action)));
    // Within this test tab means the accessible interface of a toolbar button and hides the
    // fixture's template of that name.
    const auto tab = [&buttons](int index) { return QAccessible::queryAccessibleInterface(buttons.at(index)); };
    // Looks up the page of whichever tab is selected at the time of the call, so it can be used
    // again after each change.
    const auto shown = [this] { return tabs().items().at(tabs().selectedIndex()).viewController->view(); };

    for (int index = 0; index < 4; ++index) {
        ASSERT_TRUE(buttons.at(index));
        EXPECT_EQ(tab(index)->role(), QAccessible::PageTab);
        EXPECT_EQ(tab(index)->text(QAccessible::Name), actions.at(index)->text());
        EXPECT_TRUE(tab(index)->state().selectable);
        // At the start the first tab alone may say that it is selected.
        EXPECT_EQ(tab(index)->state().selected, index == 0);
        // The policy is a set of flags; testing the one bit also accepts policies that allow a
        // click as well.
        EXPECT_TRUE(buttons.at(index)->focusPolicy() & Qt::TabFocus) << "Tab reaches the tabs";
    }

    // A screen reader's press chooses a tab, and its page shows.
    ASSERT_TRUE(tab(1)->actionInterface());
    // Goes through the accessibility action rather than a mouse click, the way assistive tools
    // work the button.
    tab(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs().selectedIndex(), 1);
    EXPECT_TRUE(tab(1)->state().selected);
    EXPECT_FALSE(tab(0)->state().selected);
    EXPECT_TRUE(shown()->isVisible());
    // Checking its button, as a toggle does, chooses it too.
    buttons.at(2)->toggle();
    EXPECT_EQ(tabs().selectedIndex(), 2);
    EXPECT_TRUE(tab(2)->state().selected);

    // The keys go from tab to tab and round at the ends.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int selected;
    } keys[] = {
        { Qt::Key_Tab, Qt::ControlModifier, 3 },
        { Qt::Key_Tab, Qt::ControlModifier, 0 },
        { Qt::Key_PageDown, Qt::ControlModifier, 1 },
        { Qt::Key_PageUp, Qt::ControlModifier, 0 },
        { Qt::Key_PageUp, Qt::ControlModifier, 3 },
        { Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2 },
    };
    // Each row starts where the one before ended, the first at 2, where the toggle left it. So 2
    // goes to 3, round to 0, on to 1, back to 0, round to 3 and back to 2. A row put in between
    // changes what the later rows must expect.
    for (const auto &k : keys) {
        QTest::keyClick(window, k.key, k.modifiers);
        EXPECT_EQ(tabs().selectedIndex(), k.selected) << k.key;
        EXPECT_TRUE(shown()->isVisible()) << k.key;
    }
}

// Escape closes the window, from whatever control has the focus; a recorder that is
// recording takes it for itself.
TEST_F(Preferences, EscapeClosesTheWindow)
{
    open();
    QMainWindow *window = controller->window();
    QApplication::setActiveWindow(window);
    auto *autoSync = window->findChild<QCheckBox *>();
    ASSERT_TRUE(autoSync);
    autoSync->setFocus(Qt::TabFocusReason);
    // The key goes to the check box, not to the window, so it has to find its way up from a
    // focused control.
    QTest::keyClick(autoSync, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    // Closing only hid the window; the same object is shown again and used further.
    controller->show();
    QApplication::setActiveWindow(window);
    selectTab(u"Shortcuts"_s);
    auto *recorder = window->findChild<ShortcutRecorderView *>();
    ASSERT_TRUE(recorder);
    recorder->setFocus(Qt::TabFocusReason);
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Preferences, ShowingAgainNeitherRebuildsNorMovesTheWindow)
{
    open();
    QMainWindow *window = controller->window();
    // An arbitrary shift away from the opening place, so that placing the window anew on show
    // would be noticed.
    window->move(window->pos() + QPoint(37, 23));
    // Reads the position back instead of computing it, since the window system may adjust a move.
    const QPoint moved = window->pos();
    controller->show();
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(window->pos(), moved);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Preferences, ATabComesBackAtTheSizeItWasLeftWithTheTopLeftCornerFixed)
{
    open();
    QMainWindow *window = controller->window();
    const QPoint corner = window->geometry().topLeft();
    // The change of size is animated; the margin past its duration makes sure the final geometry
    // is measured.
    const auto wait = [] { QTest::qWait(AnimatedTabViewController::animationDuration + 150); };

    selectTab(u"Advanced"_s);
    wait();
    EXPECT_EQ(window->geometry().topLeft(), corner);
    // A page's size is noted under its controller's class name when the page is left, so General's
    // is known only now. A missing entry would give a default QSize, which is not valid.
    const QSize generalLeft = tabs().tabViewSizes().value(u"GeneralTabViewController"_s);
    ASSERT_TRUE(generalLeft.isValid());
    EXPECT_EQ(generalLeft.width(), 450);

    selectTab(u"General"_s);
    wait();
    EXPECT_EQ(window->geometry().topLeft(), corner);
    // The size kept is that of the page area, so it is compared with the central widget and not
    // with the window, which also has its toolbar.
    EXPECT_EQ(window->centralWidget()->size(), generalLeft);
    // Advanced has been left in its turn and now has a size of its own.
    EXPECT_TRUE(tabs().tabViewSizes().contains(u"AdvancedTabViewController"_s));
}

TEST_F(Preferences, CheckboxesShowTheirSettingsAndBooleansOnlyCount)
{
    // The same text "yes" is stored for two settings because the two tabs read it differently:
    // General takes it as off, Notifications as on.
    settings.setValue(UserDefaultKeys::timeTrackingEnabled, u"yes"_s);
    settings.setValue(UserDefaultKeys::markdownEnabled, true);
    settings.setValue(UserDefaultKeys::notificationsEnabled, u"yes"_s);
    open(false); // without registered defaults: autosync and notifications are absent or odd
    auto *general = tab<GeneralTabView>();
    ASSERT_NE(general, nullptr);
    EXPECT_FALSE(general->enableTimeTrackingButton()->isChecked()) << "a text is off in the General tab";
    EXPECT_TRUE(general->enableMarkdownButton()->isChecked());
    EXPECT_FALSE(general->enableAutomaticSynchronsationButton()->isChecked()) << "absent is off";

    selectTab(u"Notifications"_s);
    auto *notifications = tab<NotificationsTabView>();
    ASSERT_NE(notifications, nullptr);
    EXPECT_TRUE(notifications->enableNotificationsButton()->isChecked()) << "a text is on in the Notifications tab";
    // The box was on, so one click turns it off and puts a real boolean in place of the text.
    QTest::mouseClick(notifications->enableNotificationsButton(), Qt::LeftButton);
    // A second Settings on the same file shows that the value was written out and not just held in
    // memory.
    EXPECT_EQ(Settings(settings.fileName()).boolValue(UserDefaultKeys::notificationsEnabled), false);
}

TEST_F(Preferences, SwitchingWritesAtOnceAndAnnouncesAfterTheWrite)
{
    open();
    // One notification as it arrived, together with what the settings file held at that very
    // moment.
    struct Seen
    {
        QString name;
        QObject *object;
        std::optional<bool> storedWhenPosted;
        QVariant isEnabled;
    };
    QList<Seen> seen;
    auto connection = QObject::connect(
        &NotificationCenter::defaultCenter(), &NotificationCenter::notificationPosted,
        [&](const QString &name, QObject *object, const QVariantMap &userInfo) {
            // Every name other than autoSync is taken for time tracking, which is enough for the
            // switches clicked here; another notification would need its own key.
            const QString key = name == u"Notification.Zuvo.autoSync"_s ? UserDefaultKeys::autoSyncEnabled
                                                                         : UserDefaultKeys::timeTrackingEnabled;
            // The file is read inside the handler. Were the notification posted before the write,
            // the first click would show the old value here and not true.
            seen.append({name, object, Settings(settings.fileName()).boolValue(key), userInfo.value(u"isEnabled"_s)});
        });
    QSignalSpy autoSync(&NotificationCenter::defaultCenter(), &NotificationCenter::autoSync);
    auto *general = tab<GeneralTabView>();
    // Two clicks, on and then off, so both directions are seen.
    QTest::mouseClick(general->enableAutomaticSynchronsationButton(), Qt::LeftButton);
    QTest::mouseClick(general->enableAutomaticSynchronsationButton(), Qt::LeftButton);
    ASSERT_EQ(autoSync.count(), 2) << "observers of the typed signal hear it too";
    // The second argument of the typed signal carries the new state.
    EXPECT_EQ(autoSync.at(0).at(1), QVariant(true));
    QTest::mouseClick(general->enableTimeTrackingButton(), Qt::LeftButton);
    QTest::mouseClick(general->enableMarkdownButton(), Qt::LeftButton);
    // The centre is shared and the lambda refers to locals of this test, so the connection must
    // not outlast them.
    QObject::disconnect(connection);

    // Four clicks and three notifications: two for automatic sync, one for time tracking.
    ASSERT_EQ(seen.size(), 3) << "Markdown posts nothing";
    // The sender is compared as a QObject, which the presenter's protocol pointer does not offer,
    // so a dynamic cast crosses over to it.
    auto *presenter = dynamic_cast<QObject *>(controller->presenter().get());
    EXPECT_EQ(seen[0].name, u"Notification.Zuvo.autoSync"_s);
    EXPECT_EQ(seen[0].object, presenter);
    EXPECT_EQ(seen[0].storedWhenPosted, true);
    EXPECT_EQ(seen[0].isEnabled, QVariant(true));
    EXPECT_EQ(seen[1].storedWhenPosted, false);
    EXPECT_EQ(seen[1].isEnabled, QVariant(false));
    EXPECT_EQ(seen[2].name, u"Notification.Zuvo.timeTracking"_s);
    EXPECT_EQ(seen[2].storedWhenPosted, true);
    EXPECT_EQ(Settings(settings.fileName()).boolValue(UserDefaultKeys::markdownEnabled), true);
}

// Creates the missing folders first, since opening a file for writing does not make them. The
// content is of no importance, only that the file exists.
void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST_F(Preferences, ClearingTheCacheAsksFirstAndEmptiesOnlyTheApplicationsFolder)
{
    // One file inside the folder to be cleared and one in a folder beside it, which must survive.
    writeFile(cache + u"/avatars/ada.png"_s);
    writeFile(root.filePath(u"cache/Other/keep.txt"_s));
    open();
    selectTab(u"Advanced"_s);
    auto *advanced = tab<AdvancedTabView>();
    ASSERT_NE(advanced, nullptr);

    QTest::mouseClick(advanced->clearCacheButton(), Qt::LeftButton);
    // The click returns while the question is still open, so the box can be found and answered
    // from here.
    auto *question = controller->window()->findChild<QMessageBox *>(u"AdvancedTabViewController.clearCacheQuestion"_s);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(QFile::exists(cache + u"/avatars/ada.png"_s)) << "nothing goes before the answer";
    question->button(QMessageBox::Cancel)->click();
    // Lets the event loop run, so that anything the answer put off has happened before the file is
    // checked.
    QTest::qWait(10);
    EXPECT_TRUE(QFile::exists(cache + u"/avatars/ada.png"_s));

    QTest::mouseClick(advanced->clearCacheButton(), Qt::LeftButton);
    // Looked up again: the second click asks anew, and the earlier pointer belongs to a question
    // already answered.
    question = controller->window()->findChild<QMessageBox *>(u"AdvancedTabViewController.clearCacheQuestion"_s);
    ASSERT_NE(question, nullptr);
    auto *confirm = question->findChild<QPushButton *>(u"AdvancedTabViewController.clearCacheConfirmButton"_s);
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    // Checked without waiting, so the folder is emptied within the click. The cache folder itself
    // stays and only its contents go.
    EXPECT_FALSE(QFile::exists(cache + u"/avatars"_s));
    EXPECT_TRUE(QFileInfo(cache).isDir());
    EXPECT_TRUE(QFile::exists(root.filePath(u"cache/Other/keep.txt"_s)));
    EXPECT_EQ(controller->window()->findChild<QMessageBox *>(u"AdvancedTabViewController.clearCacheFailure"_s),
              nullptr);
}

TEST_F(Preferences, RecordersStoreOneShortcutWithAModifierOrNone)
{
    open();
    selectTab(u"Shortcuts"_s);
    auto *shortcuts = tab<ShortcutsTabView>();
    ASSERT_NE(shortcuts, nullptr);
    ShortcutRecorderView *recorder = shortcuts->newIssueShortcutView();
    // Nothing is stored yet; both fields show the registered defaults.
    EXPECT_EQ(recorder->keySequence(), QKeySequence(u"Ctrl+Alt+N"_s));
    EXPECT_EQ(shortcuts->smartbarShortcutView()->keySequence(), QKeySequence(u"Ctrl+Alt+Shift+K"_s));

    QApplication::setActiveWindow(controller->window());
    recorder->setFocus();
    // The stored form is plain text, "Ctrl+Shift+J", and the field shows the same combination.
    QTest::keyClick(recorder, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(settings.value(UserDefaultKeys::newIssueShortcut), QVariant(u"Ctrl+Shift+J"_s));
    EXPECT_EQ(recorder->keySequence(), QKeySequence(u"Ctrl+Shift+J"_s));

    // A letter without a modifier is ignored, so the combination recorded before stays in both
    // places.
    QTest::keyClick(recorder, Qt::Key_J);
    EXPECT_EQ(settings.value(UserDefaultKeys::newIssueShortcut), QVariant(u"Ctrl+Shift+J"_s))
        << "a plain letter would swallow typing";
    EXPECT_EQ(recorder->keySequence(), QKeySequence(u"Ctrl+Shift+J"_s));

    // Clearing stores an empty value instead of removing the key; without the key the default
    // Ctrl+Alt+N would come back.
    recorder->clear();
    EXPECT_EQ(settings.value(UserDefaultKeys::newIssueShortcut), QVariant(QString()));
    EXPECT_TRUE(settings.contains(UserDefaultKeys::newIssueShortcut)) << "a cleared shortcut stays cleared";
}

TEST_F(Preferences, TheShortcutFieldsAndTheirClearButtonsAreNamedByTheirLabels)
{
    open();
    selectTab(u"Shortcuts"_s);
    auto *shortcuts = tab<ShortcutsTabView>();
    ASSERT_NE(shortcuts, nullptr);
    // The expected names repeat the label of each row, so someone who hears only the name can tell
    // the two fields and their buttons apart.
    const struct
    {
        ShortcutRecorderView *recorder;
        const char *name, *clear;
    } cases[] = {
        { shortcuts->newIssueShortcutView(), "New issue window", "Clear the shortcut for New issue window" },
        { shortcuts->smartbarShortcutView(), "Smartbar", "Clear the shortcut for Smartbar" },
    };
    for (const auto &c : cases) {
        // The field inside the recorder takes the focus; the clear button sits in it.
        auto *field = c.recorder->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        QAccessibleInterface *text = QAccessible::queryAccessibleInterface(field);
        EXPECT_EQ(text->text(QAccessible::Name), QString::fromUtf8(c.name));
        QStringList buttons;
        // Takes only the children that are buttons; the comparison below then asks for exactly
        // one, with the right name.
        for (int child = 0; child < text->childCount(); ++child) {
            if (text->child(child)->role() == QAccessible::Button)
                buttons.append(text->child(child)->text(QAccessible::Name));
        }
        EXPECT_EQ(buttons, QStringList { QString::fromUtf8(c.clear) });
    }
}

// A combination that already does something else would cancel both out: it is refused with
// a message, and the stored shortcut stays.
TEST_F(Preferences, RecordersRefuseACombinationAlreadyInUse)
{
    open();
    selectTab(u"Shortcuts"_s);
    auto *shortcuts = tab<ShortcutsTabView>();
    ASSERT_NE(shortcuts, nullptr);
    ShortcutRecorderView *recorder = shortcuts->newIssueShortcutView();
    QApplication::setActiveWindow(controller->window());
    recorder->setFocus();

    // Boxes already accepted may still hang under the window, so only a visible one counts as the
    // present refusal.
    const auto refusal = [&]() -> QMessageBox * {
        for (auto *box : controller->window()->findChildren<QMessageBox *>(u"AlertSheet"_s)) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    };
    // The first combination is the default of the other recorder, the second belongs to a menu
    // item; the text is what the message must name as the present use.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *use;
    } taken[] = {
        {Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, "opening the Smartbar"},
        {Qt::Key_Q, Qt::ControlModifier, "the menu item “Quit Zuvo”"},
    };
    for (const auto &row : taken) {
        QTest::keyClick(recorder, row.key, row.modifiers);
        // Nothing may be written at all. The default is registered, yet contains is false, so it
        // counts stored values only.
        EXPECT_FALSE(settings.contains(UserDefaultKeys::newIssueShortcut)) << row.use;
        EXPECT_EQ(recorder->keySequence(), QKeySequence(u"Ctrl+Alt+N"_s)) << row.use;
        QMessageBox *box = refusal();
        ASSERT_NE(box, nullptr) << row.use;
        EXPECT_TRUE(box->informativeText().contains(QString::fromUtf8(row.use))) << box->informativeText().toStdString();
        // Closes the message, so that the next row finds its own box and not this one.
        box->accept();
    }

    // A free combination is taken right after two refusals: the recorder still has the keys,
    // stores the value and shows no message.
    QTest::keyClick(recorder, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(settings.value(UserDefaultKeys::newIssueShortcut), QVariant(u"Ctrl+Alt+J"_s));
    EXPECT_EQ(refusal(), nullptr);
}

// What the file holds may be damaged or edited by hand: an unreadable shortcut shows and
// binds its default; a cleared one stays cleared.
TEST(ShortcutRecorderView, AnUnreadableStoredShortcutFallsBackToItsDefault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"settings.ini"_s);
    {
        // The inner block closes the file, which puts its content on disk before Settings reads
        // it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Two kinds of damage: a value that is no valid variant, and a text of modifiers without a
        // key.
        file.write("[General]\n"
                   "UserDefaultKeys_newIssueShortcut=@Variant(junk)\n"
                   "UserDefaultKeys_smartbarShortcut=Ctrl+Ctrl+Ctrl+\n");
    }
    Settings settings(path);
    registerDefaultSettings(settings, false);
    // Each setting falls back to its own default, not to a common one.
    EXPECT_EQ(ShortcutRecorderView::sequenceFromSetting(settings, UserDefaultKeys::newIssueShortcut),
              QKeySequence(u"Ctrl+Alt+N"_s));
    EXPECT_EQ(ShortcutRecorderView::sequenceFromSetting(settings, UserDefaultKeys::smartbarShortcut),
              QKeySequence(u"Ctrl+Alt+Shift+K"_s));
    // "K" can be read as a shortcut but may not be a global one, so it is treated like a damaged
    // value.
    settings.setValue(UserDefaultKeys::smartbarShortcut, u"K"_s);
    EXPECT_EQ(ShortcutRecorderView::sequenceFromSetting(settings, UserDefaultKeys::smartbarShortcut),
              QKeySequence(u"Ctrl+Alt+Shift+K"_s))
        << "a plain letter is never a global shortcut";
    // An empty text is a choice and not damage, so it gives no shortcut instead of the default.
    settings.setValue(UserDefaultKeys::smartbarShortcut, QString());
    EXPECT_EQ(ShortcutRecorderView::sequenceFromSetting(settings, UserDefaultKeys::smartbarShortcut), QKeySequence());

    ShortcutRecorderView recorder(UserDefaultKeys::newIssueShortcut);
    // The first setting is still damaged in the file; the field has to show the same fallback that
    // the static function gives.
    recorder.bind(settings);
    EXPECT_EQ(recorder.keySequence(), QKeySequence(u"Ctrl+Alt+N"_s));
}

// Accepted is a single combination with a modifier beyond Shift, or a function key alone. Shift+K
// still types a letter, and "Ctrl+K, Ctrl+L" is two combinations in a row.
TEST(ShortcutRecorderView, WhatMayBecomeAGlobalShortcut)
{
    EXPECT_TRUE(ShortcutRecorderView::isAcceptable(QKeySequence(u"Ctrl+Alt+N"_s)));
    EXPECT_TRUE(ShortcutRecorderView::isAcceptable(QKeySequence(u"Meta+K"_s)));
    EXPECT_TRUE(ShortcutRecorderView::isAcceptable(QKeySequence(u"F5"_s)));
    EXPECT_FALSE(ShortcutRecorderView::isAcceptable(QKeySequence(u"K"_s)));
    EXPECT_FALSE(ShortcutRecorderView::isAcceptable(QKeySequence(u"Shift+K"_s)));
    EXPECT_FALSE(ShortcutRecorderView::isAcceptable(QKeySequence(u"Ctrl+K, Ctrl+L"_s)));
    // This form gets the bare value without its key, so it has no default to turn to: a number
    // gives an empty sequence.
    EXPECT_EQ(ShortcutRecorderView::sequenceFromSetting(QVariant(42)), QKeySequence());
    EXPECT_EQ(ShortcutRecorderView::sequenceFromSetting(QVariant(u"Ctrl+Alt+Shift+K"_s)),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_K));
}

} // namespace
