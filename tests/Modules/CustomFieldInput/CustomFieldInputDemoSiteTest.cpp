// The field editors against the bundled demo site: every field of an issue's edit metadata
// gets its editor, and each editor with suggestions gets them from the site.
#include "CustomFieldInputTestSupport.h"

#include "Modules/CustomFieldInput/Views/CustomFieldInputViewController.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputWireframe.h"
#include "Modules/List/ListArrayController.h"
#include "NetworkKit/JiraAPIClient.h"

#include <QJsonArray>
#include <QTest>

// The REST client of the demo site (MainView's test support).
std::shared_ptr<JiraAPIClient> demoSiteClient();

using namespace Qt::StringLiterals;

namespace {

using namespace CustomFieldInputTesting;
using Kind = CustomFieldInputMode::Kind;

class CustomFieldInputDemoSiteTest : public FieldStoreTest
{ };

TEST_F(CustomFieldInputDemoSiteTest, everyFieldGetsItsEditorAndItsSuggestions)
{
    // A story's edit metadata, as the demo site answers it.
    const std::shared_ptr<JiraAPIClient> demo = demoSiteClient();
    QJsonObject editmeta;
    bool answered = false;
    // The callback writes to local variables by reference, so the wait below has to see it run
    // before the test goes on. An answer without data becomes an empty object and is caught by the
    // count of fields further down.
    demo->editMeta(u"ZUV-4"_s, [&](const std::optional<QByteArray> &data, const auto &, const auto &) {
        editmeta = QJsonDocument::fromJson(data.value_or(QByteArray())).object().value(u"fields"_s).toObject();
        answered = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    // The issue takes the key the metadata was asked for, so that requests made on its behalf name
    // an issue the demo site knows.
    issue->setKey(u"ZUV-4"_s);
    IssueType *edited = IssueType::create(10001, context());
    const auto fields = CustomField::parseMetaJSON(editmeta, edited, project, false, true, context());
    ASSERT_TRUE(fields.ok());
    ASSERT_EQ(fields.value().size(), 19) << "one field of every kind the editors edit";

    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> editors;
    QSet<int> kinds;
    for (CustomField *field : fields.value()) {
        auto made = CustomFieldInputWireframe::createModule(field, issue, demo);
        ASSERT_TRUE(made.ok()) << qPrintable(field->key()) << qPrintable(made.error().description());
        editors.append(made.value());
        kinds.insert(int(made.value()->mode().kind()));
        // Loading the view starts the first request for suggestions; without it the lists below
        // would have nothing to wait for.
        qobject_cast<CustomFieldInputViewController *>(made.value()->viewControllerObject())->loadViewIfNeeded();
    }
    EXPECT_EQ(kinds.size(), 5) << "every mode of a field with metadata";

    for (const auto &editor : std::as_const(editors)) {
        const Kind kind = editor->mode().kind();
        // Choices among fixed options need no request. A field of several values counts only if
        // its metadata names an address for suggestions.
        const bool suggests = kind == Kind::autoComplete || (kind == Kind::multipleValues && editor->mode().urlSuggestion());
        if (!suggests)
            continue;
        SCOPED_TRACE(editor->title().toStdString());
        ListPresenterProtocol *list = editor->listPresenter();
        // The wait ends on any state but loading, so an empty or failed list is caught at once by
        // the check after it instead of by the time limit.
        EXPECT_TRUE(QTest::qWaitFor([list] { return list->state() != ListViewState::loading; }, 5000));
        EXPECT_EQ(list->state(), ListViewState::loaded);
        EXPECT_GT(list->arrayController()->rowCount(), 1);
    }
    // The editors go first, then the objects they left to deleteLater(). Asking for that event
    // type carries out the deletions here, while the client and the fixture's store still exist.
    editors.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
