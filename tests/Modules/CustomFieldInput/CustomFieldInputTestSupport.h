/*
 * Loads the create metadata into a fresh store for each test and joins a field's presenter to real
 * interactor, data manager and list objects, with doubles only at the edges. A test asks field()
 * for stored metadata or editor() for a presenter that is already linked, acts on it, and reads
 * the result from the recording delegate, the recording view or the pick list. The client,
 * delegate and view are shared by all editors of one test, while interactor, remote and list
 * belong to the editor linked last. SetUp() must have succeeded before any helper is called, since
 * they all work on its store.
 */
#pragma once

// A store holding the fields of tests/fixtures/modules/customfields.json (the create
// metadata of one issue type, cut from recorded create and edit metadata, with one field of
// every other kind the sites send in the same shape), an issue of that project, and the
// fakes a field editor's presenter talks to.

#include "FakeJiraClient.h"

#include "Model/Account.h"
#include "Model/CustomField.h"
#include "Model/CustomFieldOption.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Server.h"
#include "Model/ZuvoModel.h"
#include "Modules/CustomFieldInput/CustomFieldInputInteractor.h"
#include "Modules/CustomFieldInput/CustomFieldInputLocalDataManager.h"
#include "Modules/CustomFieldInput/CustomFieldInputPresenter.h"
#include "Modules/CustomFieldInput/CustomFieldInputRemoteDataManager.h"
#include "Modules/CustomFieldInput/CustomFieldInputValue.h"
#include "Modules/List/ListPresenter.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Lets GoogleTest print a QString as quoted text in failure messages. It stands in the global
// namespace because GoogleTest finds it by argument-dependent lookup, in the namespace of QString
// itself.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The doubles of the field editor tests, in a namespace of their own so that they never
// meet the other modules' doubles in the one test program.
namespace CustomFieldInputTesting {

// What an owner hears from its editors.
class RecordingFieldDelegate final : public CustomFieldInputPresenterDelegate
{
public:
    // Null until link() has set the issue.
    Issue *editedIssue() override { return issue; }
    void customFieldInputDidBeginEditing(CustomField *) override { ++beganEditing; }
    void customFieldInputDidChangeValue(CustomField *, const QVariant &value, const IssueField &issueField,
        CustomFieldInputPresenterProtocol *) override
    {
        // The two lists grow together, so values[i] is the value that was sent under keys[i].
        values.append(value);
        keys.append(issueField.key());
    }

    Issue *issue = nullptr;
    int beganEditing = 0;
    QVariantList values;
    QStringList keys;
};

// A view controller that records what the presenter asks of it.
class RecordingFieldViewController final : public QObject, public CustomFieldInputViewControllerProtocol
{
public:
    // A test sets value directly to play the user's input. The token methods below overwrite it as
    // a real field would.
    QVariant currentValue() override { return value; }
    bool revalidateTokenFieldValue() override { return true; }
    void addToken(const QString &token) override
    {
        // A token already present is not added again, but the call is still recorded: adding "ux"
        // twice leaves one token and two entries in calls.
        QStringList tokens = value.toStringList();
        if (!tokens.contains(token))
            tokens.append(token);
        value = tokens;
        calls << QStringLiteral("addToken ") + token;
    }
    void setTokenFieldText(const QString &text) override
    {
        // Replaces all tokens with the parts between commas, trimmed and without empty ones: "a,
        // b,,c " gives a, b and c. Unlike addToken(), it keeps duplicates.
        QStringList tokens;
        for (const QString &part : text.split(QLatin1Char(',')))
            if (!part.trimmed().isEmpty())
                tokens.append(part.trimmed());
        value = tokens;
        calls << QStringLiteral("text ") + text;
    }
    // A bool is written as a number, so tests look for "suggestions 1" or "suggestions 0".
    void setSuggestionsEnabled(bool enabled) override { calls << QStringLiteral("suggestions %1").arg(enabled); }
    void setEditable(bool editable) override { calls << QStringLiteral("editable %1").arg(editable); }
    void updateSuggestionWindowFrame() override { calls << QStringLiteral("frame"); }
    void hideSuggestions() override { calls << QStringLiteral("hide"); }
    void setInputMode(const CustomFieldInputInputMode &mode) override
    {
        // The mode's elements are written in hexadecimal without a prefix, so 16 is recorded as
        // "inputMode 10".
        calls << QStringLiteral("inputMode %1").arg(mode.elements, 0, 16);
    }
    void applyStyle(const CustomFieldInputStyle &) override { calls << QStringLiteral("style"); }
    // Errors have a list of their own, so a test can check that it is empty without sorting
    // through calls.
    void handle(const ZuvoDataKitError &error) override { errors << error.description(); }

    // Starts as an empty list, not as an invalid QVariant, so an untouched view reads as a field
    // without tokens.
    QVariant value = QStringList();
    QStringList calls;
    QStringList errors;
};

class FieldStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<PersistentContainer>(zuvoModel(), m_dir.filePath(QStringLiteral("Zuvo.sqlite")));
        ASSERT_TRUE(m_container->load().ok());
        project = Project::create(10001, context());
        project->setKey(QStringLiteral("ZUV"));
        project->setName(QStringLiteral("Zuvo Desktop"));
        issueType = IssueType::create(3, context());
        issue = Issue::create(20001, context());
        issue->setKey(QStringLiteral("ZUV-7"));
        issue->setProject(project);
        issue->setIssueType(issueType);
        QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/modules/customfields.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject fields = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("fields")).toObject();
        // The same issue type, project and two flags are used by field() to look a field up. If
        // they are changed in one place only, the fields are stored but no longer found.
        ASSERT_TRUE(CustomField::parseMetaJSON(fields, issueType, project, true, false, context()).ok());
        client->setAccountType(AccountType::server);
        // The same protocol and host as account() gives its server, so client and account agree on
        // the site.
        client->setSite(QStringLiteral("http://"), QStringLiteral("localhost:2990/jira"));
    }

    ManagedObjectContext &context() { return *m_container->viewContext(); }

    CustomField *field(const QString &key)
    {
        // A failed search and a missing field both end as null. The key is reported, but null is
        // still returned, and callers that dereference it at once will crash after the message.
        CustomField *found = CustomField::find(key, issueType, project, true, false, context()).valueOr(nullptr);
        EXPECT_NE(found, nullptr) << qPrintable(key);
        return found;
    }

    // A signed-in account of the given type, on the fixture's site.
    Account *account(const QString &type = QStringLiteral("SERVER"))
    {
        // Inserts a new account and server on every call, so a test that needs the same account
        // twice must keep the pointer. The type is the stored text: "SERVER" is read as
        // AccountType::server, while an unknown text yields no account type.
        Account *made = Account::insertNew(context());
        made->setType(type);
        Server *server = Server::insertNew(context());
        server->setHostname(QStringLiteral("localhost:2990/jira"));
        server->setWebProtocol(QStringLiteral("http://"));
        made->setServer(server);
        return made;
    }

    // The editor of a field, linked as the wireframe links it, with fakes around it.
    std::shared_ptr<CustomFieldInputPresenter> editor(const QString &key, const Account *signedIn = nullptr)
    {
        // Without signedIn the editor has no site and no account type, and its addresses stay
        // relative.
        auto made = CustomFieldInputPresenter::make(field(key), issue, signedIn);
        EXPECT_TRUE(made.ok()) << qPrintable(made.ok() ? QString() : made.error().description());
        // The failure is already recorded at this point. Returning null avoids linking a presenter
        // that does not exist.
        if (!made)
            return nullptr;
        link(made.value());
        return made.value();
    }

    void link(const std::shared_ptr<CustomFieldInputPresenter> &presenter)
    {
        // The view is passed for both arguments, as it is a QObject and the view controller
        // protocol in one.
        presenter->setViewController(view, view);
        interactor = std::make_shared<CustomFieldInputInteractor>();
        remote = std::make_shared<CustomFieldInputRemoteDataManager>(client);
        interactor->setPresenter(presenter);
        interactor->setRemoteDataManager(remote);
        interactor->setLocalDataManager(std::make_shared<CustomFieldInputLocalDataManager>());
        // Closes the circle: the presenter asks the interactor, which asks the remote manager, and
        // the answer comes back to the interactor as its request handler. With this link left out,
        // requests would go out and their answers reach nobody.
        remote->setRemoteRequestHandler(interactor);
        presenter->setInteractor(interactor);
        list = std::make_shared<ListPresenter>();
        // The list reports to the presenter as its delegate, and the presenter holds the list in
        // turn, so a pick in the list can reach the field.
        list->setDelegate(presenter);
        presenter->setListPresenter(list);
        // Set before the delegate is handed over, so that editedIssue() already has an answer if
        // the presenter asks straight away.
        delegate->issue = issue;
        presenter->setDelegate(delegate);
    }

    // The names the pick list shows, in order.
    QStringList shown() const
    {
        QStringList names;
        // A list that has not been given any items yields an empty result and its array controller
        // is not touched.
        if (list->items())
            for (const ListItem &row : list->arrayController()->arrangedObjects())
                names.append(row.name());
        return names;
    }

    CustomFieldOption *option(const QString &fieldKey, const QString &label)
    {
        // Searches the options and their direct children, no deeper, and returns the first whose
        // name or value matches. Each option's children come before the next option, so of two
        // children with the same label the one under the earlier parent is found.
        for (CustomFieldOption *candidate : field(fieldKey)->options()) {
            if (candidate->name() == label || candidate->value() == label)
                return candidate;
            for (CustomFieldOption *child : candidate->children())
                if (child->name() == label || child->value() == label)
                    return child;
        }
        ADD_FAILURE() << qPrintable(label);
        return nullptr;
    }

    // These three belong to the store's context and are not deleted here. They must not be used
    // after the container is gone.
    Project *project = nullptr;
    IssueType *issueType = nullptr;
    Issue *issue = nullptr;
    std::shared_ptr<FakeJiraClient> client = std::make_shared<FakeJiraClient>();
    std::shared_ptr<RecordingFieldDelegate> delegate = std::make_shared<RecordingFieldDelegate>();
    // The editors delete it when they go (later, in the event loop).
    RecordingFieldViewController *view = new RecordingFieldViewController;
    std::shared_ptr<CustomFieldInputInteractor> interactor;
    std::shared_ptr<CustomFieldInputRemoteDataManager> remote;
    std::shared_ptr<ListPresenter> list;

private:
    // The order of these two matters: members are destroyed in reverse, so the container closes
    // its database file before the directory holding it is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};

} // namespace CustomFieldInputTesting
