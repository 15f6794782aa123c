// A gallery of field editors filled from an issue, light and dark: texts, a number, dates,
// options, users with avatars, and labels and users with their suggestions open (the
// suggestion window drawn where it stands over the form). With ZUVO_SCREENSHOTS_DIR set
// the pictures are saved there as customfieldinput-<moment>-<light|dark>.png.
#include "../List/ListTestSupport.h"
#include "CustomFieldInputTestSupport.h"
#include "ScreenshotGallery.h"

#include "Model/CustomFieldValue.h"
#include "Model/IssueComponent.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/User.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputViewController.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputWireframe.h"
#include "Modules/List/ListArrayController.h"
#include "UI/AutoDismissableWindow.h"
#include "UI/ImageLoader.h"
#include "UI/SuggestionTokenField.h"
#include "UI/SuggestionWindow.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using namespace CustomFieldInputTesting;

// Four entries, the row count the users picture waits for. Each has its own avatar address, so
// four different pictures can be asked for. Adding or removing a person means changing the numbers
// in that test too.
const QByteArray people = R"([
    {"name": "ann", "displayName": "Ann Lee", "avatarUrls": {"48x48": "http://localhost:2990/jira/avatars/ann.png"}},
    {"name": "bob", "displayName": "Bob Stone", "avatarUrls": {"48x48": "http://localhost:2990/jira/avatars/bob.png"}},
    {"name": "carl", "displayName": "Carl Berg", "avatarUrls": {"48x48": "http://localhost:2990/jira/avatars/carl.png"}},
    {"name": "dana", "displayName": "Dana Kim", "avatarUrls": {"48x48": "http://localhost:2990/jira/avatars/dana.png"}}])";
// Three labels, matching the row count that the labels picture waits for.
const QByteArray suggestedLabels
    = R"({"suggestions": [{"label": "desktop"}, {"label": "design"}, {"label": "documentation"}]})";

// Draws real editors made by the wireframe, in contrast to the recording view of the base fixture.
// Each picture goes through capture(), which builds a fresh form for each palette, lets the
// caller's function shoot it and clears everything away before the next look.
class CustomFieldInputScreenshotTest : public FieldStoreTest
{
protected:
    // A failed ASSERT in the base SetUp() returns only from that function. Without this wrapper
    // the override would carry on and use a store that may not have been created.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FieldStoreTest::SetUp());
        // One handler serves both kinds of suggestion and chooses by the first argument of the
        // call: the labels address contains "labels", the user picker's does not. A call without
        // arguments gets the people.
        client->handle(u"autocomplete"_s, [](const FakeJiraClient::Call &call) {
            const bool labels = call.arguments.value(0).contains(u"labels"_s);
            return FakeJiraClient::Answer { labels ? suggestedLabels : people, 200, std::nullopt };
        });
        fillIssue();
    }
    // The suggestion window is shared by the whole process, so it is closed and let go of here, or
    // the next test would find it still tied to this one. Objects waiting in deleteLater() are
    // then deleted at once, while the store and the client of the fixture still exist.
    void TearDown() override
    {
        SuggestionWindow::shared()->dismiss();
        SuggestionWindow::shared()->detach();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The system fields take their values from the issue itself. The custom fields keep theirs as
    // CustomFieldValue objects added to the field and tied to the issue. Fields not set here, such
    // as the reviewers, appear empty.
    void fillIssue()
    {
        issue->setSummary(u"Offline edits are kept until the site answers"_s);
        issue->setDueDate(QDateTime(QDate(2024, 6, 14), QTime(0, 0), QTimeZone::utc()));
        Priority *critical = Priority::insertNew(context());
        critical->setName(u"Critical"_s);
        issue->setPriority(critical);
        for (const QString &name : { u"Backend"_s, u"Desktop client"_s }) {
            IssueComponent *component = IssueComponent::insertNew(context());
            component->setName(name);
            issue->addToComponents(component);
        }
        issue->addToLabels(Label::create(u"ux"_s, context()));
        User *ann = User::insertNew(context());
        ann->setDisplayName(u"Ann Lee"_s);
        issue->setAssignee(ann);
        field(u"customfield_10010"_s)->addToValues(CustomFieldValue::create(5.0f, issue, context()));
        field(u"customfield_10012"_s)->addToValues(CustomFieldValue::create(
            QDateTime(QDate(2024, 6, 10), QTime(9, 30), QTimeZone::utc()), issue, context()));
        // A child of a cascading list is stored under its combined name, the parent and the child
        // joined by " - ", as the options are named in the modes test.
        field(u"customfield_10003"_s)->addToValues(CustomFieldValue::create(u"Backend - API"_s, issue, context()));
    }

    // A form of editors, one per field, in the order given.
    QWidget *form(const QStringList &keys)
    {
        // The caller owns the returned page. The layout, the image loader and the views added to
        // the layout are its children and are deleted with it. The margins of 20 and 16 leave the
        // pixel at (5, 5) plain background, which capture() compares between the two looks.
        auto *page = new QWidget;
        page->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(20, 16, 20, 16);
        layout->setSpacing(14);
        auto *images = new ImageLoader(session, nullptr, page);
        for (const QString &key : keys) {
            // A field without an editor is reported and skipped, so the form still appears. The
            // editors after it then move up one place, and an index into editors no longer matches
            // the position in keys.
            auto made = CustomFieldInputWireframe::createModule(field(key), issue, client, images);
            if (!made) {
                ADD_FAILURE() << qPrintable(key);
                continue;
            }
            made.value()->setDelegate(delegate);
            editors.append(made.value());
            layout->addWidget(qobject_cast<QWidget *>(made.value()->viewControllerObject()));
        }
        layout->addStretch();
        return page;
    }

    // Focuses the editor's field, waits for its suggestions and their icons, and draws the
    // suggestion window over the page where it stands.
    QImage withSuggestions(QWidget *page, int editor, int rows)
    {
        // The index is the position of the field in the keys given to capture(). The editor must
        // be one with a token field, as the result is used without a check.
        auto *controller = qobject_cast<CustomFieldInputViewController *>(editors.at(editor)->viewControllerObject());
        controller->tokenField()->editor()->setFocus();
        AutoDismissableWindow *shared = SuggestionWindow::shared();
        ListPresenterProtocol *list = editors.at(editor)->listPresenter();
        // Both conditions are needed, since the window may be visible before the answer has filled
        // its rows. If the wait runs out, the failure is recorded and the picture is still drawn,
        // which shows what was there instead.
        if (!QTest::qWaitFor([&] { return shared->isVisible() && list->arrayController()->rowCount() == rows; }))
            ADD_FAILURE() << "no suggestions";
        // The icons arrive after the rows and nothing here signals them, so this is a plain pause.
        QTest::qWait(100);
        QImage image = page->grab().toImage();
        QPainter painter(&image);
        // The suggestions are a window of their own and are missing from the page's grab. Both
        // positions are on the screen, and their difference is the place in the picture: a page at
        // (100, 100) and a window at (120, 180) give (20, 80). What lies beyond the page's size is
        // cut off.
        const QPoint at = shared->geometry().topLeft() - page->mapToGlobal(QPoint(0, 0));
        painter.drawImage(at, shared->grab().toImage());
        return image;
    }

    // The moment in the light palette and in the dark one.
    void capture(const char *moment, const std::function<QImage(QWidget *page)> &shoot, const QStringList &keys,
        QSize size)
    {
        // Fusion paints from the application palette on every platform, which the two looks depend
        // on.
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
        const QPalette previous = QApplication::palette();
        QList<QImage> images;
        for (const bool dark : { false, true }) {
            // Set before the form is built, so the editors are created under the palette they are
            // drawn in.
            QApplication::setPalette(dark ? ScreenshotGallery::darkPalette() : ScreenshotGallery::lightPalette());
            std::unique_ptr<QWidget> page(form(keys));
            page->resize(size);
            page->show();
            page->activateWindow();
            // Keyboard focus goes only to the active window, and withSuggestions() relies on it to
            // open the suggestions.
            EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
            QTest::qWait(50);
            const QImage image = shoot(page.get());
            save(image, moment, dark);
            images.append(image);
            // The order matters: the window lets go of its editor first, then the presenters are
            // released, then pending deletions run. The page itself goes last, at the end of the
            // loop body.
            SuggestionWindow::shared()->dismiss();
            SuggestionWindow::shared()->detach();
            editors.clear();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::setPalette(previous);
        ASSERT_EQ(images.size(), 2);
        // Index 0 is the light picture and index 1 the dark one. Equal background pixels would
        // mean that the palette never reached the page.
        EXPECT_NE(images[0].pixel(5, 5), images[1].pixel(5, 5)) << "the dark look differs";
    }

    // A function of its own returning void, as ASSERT requires. Without the folder variable it
    // checks only that there is a picture, so the tests run in full but write nothing. The dark
    // gallery, for example, is saved as customfieldinput-gallery-dark.png.
    static void save(const QImage &image, const char *moment, bool dark)
    {
        ASSERT_FALSE(image.isNull());
        const QString folder = qEnvironmentVariable("ZUVO_SCREENSHOTS_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(QDir(folder).filePath(
            u"customfieldinput-%1-%2.png"_s.arg(QLatin1String(moment), dark ? u"dark"_s : u"light"_s))));
    }

    // One session for all pages of a test, while form() makes a new ImageLoader for each page.
    // Tests read from it which addresses were asked for.
    std::shared_ptr<AvatarSession> session = std::make_shared<AvatarSession>();
    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> editors;
};

TEST_F(CustomFieldInputScreenshotTest, aGalleryOfEditors)
{
    const QStringList keys { u"summary"_s, u"customfield_10010"_s, u"duedate"_s, u"customfield_10012"_s,
        u"priority"_s, u"customfield_10003"_s, u"components"_s, u"assignee"_s, u"labels"_s };
    capture("gallery", [](QWidget *page) { return page->grab().toImage(); }, keys, QSize(420, 640));
}

TEST_F(CustomFieldInputScreenshotTest, labelsAndUsersWithTheirSuggestionsOpen)
{
    // Index 1 is the labels field, after the summary. The 3 is the number of suggested labels.
    capture("labels-suggestions", [this](QWidget *page) { return withSuggestions(page, 1, 3); },
        { u"summary"_s, u"labels"_s }, QSize(420, 320));
    capture("users-suggestions", [this](QWidget *page) {
        const QImage image = withSuggestions(page, 1, 4);
        // Checked after the shot, when the rows have been drawn and the pause for the icons is
        // over. At least one request for each of the four people is expected.
        EXPECT_GE(session->urls().size(), 4) << "the avatars were asked for";
        return image;
    }, { u"summary"_s, u"customfield_10014"_s }, QSize(420, 370));
}

} // namespace
