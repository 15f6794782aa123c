// The New Issue window as the main window opens it: the create-issue module in a container
// window of its own.
#include "../ModuleStoreTest.h"
#include "../../Operations/FakeJiraClient.h"

#include "Modules/ContainerWindow/ContainerWindowPresenter.h"
#include "Modules/ContainerWindow/Views/ContainerWindowController.h"
#include "Modules/ContainerWindow/Views/ContainerWindowWireframe.h"
#include "Modules/CreateIssue/CreateIssuePresenter.h"
#include "Modules/CreateIssue/Views/CreateIssueViewController.h"
#include "Modules/CreateIssue/Views/CreateIssueWireframe.h"
#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"
#include "Model/Project.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

namespace {

class Owner final : public ContainerWindowPresenterDelegate
{
public:
    // Nothing to do on closing, because the fixture owns the container and destroys it in
    // TearDown.
    void containerWindowWillClose(QObject *) override { }
};

class CreateIssueWindowTest : public ModuleStoreTest
{
protected:
    // Creates the form, embeds it in a container window and returns once that window is on screen.
    // Data the form is to offer must be in the store before this call.
    void open()
    {
        presenter = CreateIssueWireframe::createModule(nullptr, client);
        ASSERT_TRUE(presenter);
        container.reset(ContainerWindowWireframe::createModule(ContainerWindowMode::createIssue, client, &owner));
        container->presenter()->embed({ presenter, CreateIssueWireframe::viewControllerOf(*presenter), true });
        container->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(container->window()));
        // Keyboard focus goes to the active window, and the tests type into the form.
        QApplication::setActiveWindow(container->window());
        form = qobject_cast<CreateIssueViewController *>(CreateIssueWireframe::viewControllerOf(*presenter));
        ASSERT_TRUE(form);
    }

    void TearDown() override
    {
        // The container goes before the presenter whose view it embeds, and both go before the
        // base fixture is torn down.
        container.reset();
        presenter.reset();
        ModuleStoreTest::TearDown();
    }

    std::shared_ptr<FakeJiraClient> client = std::make_shared<FakeJiraClient>();
    // The container is given this object's address, so it is declared earlier and thus destroyed
    // later.
    Owner owner;
    std::shared_ptr<CreateIssuePresenter> presenter;
    std::unique_ptr<ContainerWindowController> container;
    // Borrowed from the module and not deleted here; it is set by open().
    CreateIssueViewController *form = nullptr;
};

} // namespace

// Escape closes the window from the summary being typed into, as its close button does:
// asking first, since what was typed would be lost.
TEST_F(CreateIssueWindowTest, EscapeClosesTheWindowAskingFirst)
{
    open();
    // Row 0 is the summary.
    QWidget *summary = form->keyView(0);
    ASSERT_TRUE(summary);
    summary->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(summary, QStringLiteral("Cards jump back"));
    QTest::keyClick(summary, Qt::Key_Escape);
    QMessageBox *question = container->closeConfirmation();
    ASSERT_TRUE(question);
    EXPECT_TRUE(container->window()->isVisible());
    question->reject();
    // Lets the event loop deliver what follows from the answer before the window is checked.
    QTest::qWait(10);
    EXPECT_TRUE(container->window()->isVisible()) << "Cancel keeps it";

    QTest::keyClick(summary, Qt::Key_Escape);
    // Fetched again, since the second Escape has to ask anew after the first question was
    // rejected.
    question = container->closeConfirmation();
    ASSERT_TRUE(question);
    for (QAbstractButton *button : question->buttons()) {
        // The button is found by its role, so the test does not depend on its label or language.
        if (question->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    }
    QTest::qWait(10);
    EXPECT_FALSE(container->window()->isVisible());
}

// Grown to the rows of the chosen type, the window keeps its frame, title bar included, on
// the screen: it moves up as far as it must and stops at the screen's height.
TEST_F(CreateIssueWindowTest, GrowingToTheRowsOfATypeTheWindowStaysOnTheScreen)
{
    // The metadata is stored before open(), so the project and its types are there when the form
    // is built.
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/modules/createissue_createmeta.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray projects = QJsonDocument::fromJson(file.readAll()).object().value(u"projects").toArray();
    ASSERT_TRUE(Project::parseCreateProjectsMetaArray(projects, main()).ok());
    Project::find(qint64(10001), main()).value()->setName(QStringLiteral("Zuvo Desktop"));
    ASSERT_TRUE(main().save().ok());
    open();
    QMainWindow *window = container->window();
    const QRect area = window->screen()->availableGeometry();
    // Places the window just above the lower edge, so that growing downwards would leave the
    // screen. With a bottom of 1079 and a height of 400, the top is 1079 - 400 - 20 = 659 and 20
    // pixels or so remain below.
    window->setGeometry(60, area.bottom() - window->height() - 20, window->width(), window->height());
    const int before = window->height();

    // The token must equal the name given to the project above. The project comes first because
    // the issue types offered depend on it.
    presenter->projectCustomFieldInputPresenter()->valueDidChange(QStringList { QStringLiteral("Zuvo Desktop") });
    presenter->issueTypeCustomFieldInputPresenter()->valueDidChange(QStringList { QStringLiteral("Task") });
    QTest::qWait(20);
    // Stops here if the window did not grow, since the position checks below would then prove
    // nothing.
    ASSERT_GT(window->height(), before) << "it grows to the rows";
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.top() << " " << frame.bottom() << " of " << area.bottom();
    // The right side is the top set before growing, 659 in the example above.
    EXPECT_LT(frame.top(), area.bottom() - before - 20) << "it moved up";
}
