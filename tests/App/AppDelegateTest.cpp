#include "Accounts/AccountManager.h"
#include "App/AppDelegate.h"
#include "App/MainMenuController.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindow.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowController.h"
#include "Model/ZuvoModel.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/PersistenceError.h"
#include "Services/Analytics.h"
#include "Services/AnalyticsClient.h"
#include "Services/Settings.h"
#include "Store/CoreDataStackController.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionMock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

class Delegate : public ::testing::Test
{
protected:
    QTemporaryDir root;
    Settings settings{root.filePath(u"settings.ini"_s)};
    std::unique_ptr<MainMenuController> menu = std::make_unique<MainMenuController>(settings);
    std::unique_ptr<AppDelegate> app;

    void SetUp() override
    {
        Analytics::setBackends({nullptr, nullptr});
        AppLifecycle::Dependencies dependencies;
        dependencies.settings = &settings;
        dependencies.makeStore = [this] {
            return std::make_unique<CoreDataStackController>(
                CoreDataStackController::Folders{root.filePath(u"old"_s), root.filePath(u"Zuvo"_s)}, zuvoModel());
        };
        dependencies.makeJiraAPIClient = []() -> std::shared_ptr<JiraAPIClientProtocol> {
            return std::make_shared<JiraAPIClient>(std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>()),
                                                   std::make_shared<URLSessionMock>(URLSessionMock::ResponseTable{}));
        };
        app = std::make_unique<AppDelegate>(std::move(dependencies));
        app->setMainMenuController(menu.get());
    }
    void TearDown() override
    {
        app.reset();
        menu.reset();
        AnalyticsClient::setShared(nullptr);
        Analytics::setBackends(Analytics::defaultBackends());
        QApplication::setQuitOnLastWindowClosed(true);
    }
};

TEST_F(Delegate, AnEmptyStoreLaunchesIntoTheSignInWindow)
{
    app->applicationDidFinishLaunching();
    QWidget *signIn = app->signInWindow();
    ASSERT_NE(signIn, nullptr);
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_EQ(signIn->objectName(), u"Windows.signInWindow"_s);
    EXPECT_TRUE(app->mainWindows().isEmpty());
    EXPECT_EQ(menu->delegate(), app.get());

    // Signing in closes it and opens a main window.
    app->signInWindowDidSignIn(nullptr);
    EXPECT_FALSE(app->hasSignInWindow());
    EXPECT_EQ(app->mainWindows().size(), 1);
    QTest::qWait(10);
}

// `Zuvo --smartbar` beside the running program: the Smartbar is built once and comes up.
TEST_F(Delegate, ALaterLaunchBringsUpTheSmartbarBuiltOnce)
{
    app->applicationDidFinishLaunching();
    EXPECT_EQ(app->smartbarWindowController(), nullptr) << "built on first use";
    LaunchArguments arguments;
    arguments.smartbar = true;
    app->handleLaunchArguments(arguments, true);
    SmartbarWindowController *smartbar = app->smartbarWindowController();
    ASSERT_NE(smartbar, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return smartbar->window()->isVisible(); }, 2000));
    EXPECT_EQ(smartbar->window()->objectName(), u"Windows.smartbar"_s);
    smartbar->window()->hide();
    app->handleLaunchArguments(arguments, true);
    EXPECT_EQ(app->smartbarWindowController(), smartbar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return smartbar->window()->isVisible(); }, 2000));
}

TEST_F(Delegate, SaveFailuresAreShownAndAQuitCanBeCalledOff)
{
    app->applicationDidFinishLaunching();
    app->showSaveError(PersistenceError::make(PersistenceError::Code::SqlError, u"database or disk is full"_s));
    QTest::qWait(10);
    QMessageBox *shown = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"AppDelegate.saveError"_s && widget->isVisible())
            shown = qobject_cast<QMessageBox *>(widget);
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().contains(u"database or disk is full"_s));
    shown->close();

    for (const bool quit : {false, true}) {
        QTimer::singleShot(50, [quit] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), u"AppDelegate.quitSaveError"_s);
            for (QAbstractButton *button : box->buttons()) {
                const bool isQuit = box->buttonRole(button) == QMessageBox::DestructiveRole;
                if (isQuit == quit)
                    button->click();
            }
        });
        EXPECT_EQ(app->confirmQuitAfterSaveFailure(
                      {PersistenceError::make(PersistenceError::Code::SqlError, u"disk I/O error"_s)}),
                  quit);
    }
}

// A store that cannot be opened (here: no database at all, with a log beside it), set aside
// from its message: its files stay beside the new store, renamed with the date, as they were;
// the program goes on to the sign-in with a new store.
TEST_F(Delegate, ARefusedStoreIsSetAsideBesideANewOne)
{
    const QDir folder(root.filePath(u"Zuvo"_s));
    ASSERT_TRUE(folder.mkpath(u"."_s));
    for (const QString &name : {u"Zuvo.sqlite"_s, u"Zuvo.sqlite-wal"_s}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a store: " + name.toUtf8());
    }
    QString shownText;
    QTimer::singleShot(50, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), u"AppDelegate.storeLoadError"_s);
        shownText = box->informativeText();
        auto *setAside = box->findChild<QPushButton *>(u"AppDelegate.storeLoadError.setAside"_s);
        ASSERT_NE(setAside, nullptr);
        EXPECT_NE(box->findChild<QPushButton *>(u"AppDelegate.storeLoadError.quit"_s), nullptr);
        setAside->click();
    });
    app->applicationDidFinishLaunching();
    EXPECT_TRUE(shownText.contains(QDir::toNativeSeparators(folder.absolutePath()))) << shownText.toStdString();

    ASSERT_NE(app->signInWindow(), nullptr);
    EXPECT_TRUE(app->signInWindow()->isVisible());
    EXPECT_EQ(app->exitCode(), 0);
    ASSERT_TRUE(app->lifecycle().coreDataController()->isLoaded());

    QStringList aside = folder.entryList({u"Zuvo set aside *"_s}, QDir::Files);
    aside.sort();
    ASSERT_EQ(aside.size(), 2) << aside.join(u", "_s).toStdString();
    EXPECT_TRUE(aside[0].endsWith(u".sqlite"_s));
    EXPECT_EQ(aside[1], aside[0] + u"-wal"_s);
    EXPECT_TRUE(aside[0].contains(QDate::currentDate().toString(Qt::ISODate)));
    for (const auto &[name, content] : {std::pair{aside[0], QByteArrayLiteral("not a store: Zuvo.sqlite")},
                                         std::pair{aside[1], QByteArrayLiteral("not a store: Zuvo.sqlite-wal")}}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"Zuvo.sqlite"_s))) << "the new store";
    app->closeSignInWindow();
    QTest::qWait(10);
}

} // namespace
