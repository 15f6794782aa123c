// What an editor is made of for each field of the create metadata: its mode, the field its
// value is sent as, and its title; or the reason it cannot be made.
#include "CustomFieldInputTestSupport.h"

#include "Modules/CustomFieldInput/CustomFieldInputMetadata.h"

using namespace Qt::StringLiterals;

namespace {

using namespace CustomFieldInputTesting;

// Turns a value type into text so that the table can compare it as a plain string. An array
// recurses into its element: an array of users gives "array(user)". The element is dereferenced
// unchecked, so a type of kind array must carry one.
QString describe(const IssueField::IssueFieldValueType &type)
{
    using Kind = IssueField::IssueFieldValueType::Kind;
    // The switch names the kinds without a default, which lets a compiler warn about an enumerator
    // that has no text here. A value outside them falls through to the empty string, and that
    // matches no row expected to succeed.
    switch (type.kind()) {
    case Kind::array:
        return u"array(%1)"_s.arg(describe(*type.element()));
    case Kind::string:
        return u"string"_s;
    case Kind::number:
        return u"number"_s;
    case Kind::user:
        return u"user"_s;
    case Kind::systemType:
        return u"systemType"_s;
    }
    return {};
}

const QString site = u"http://localhost:2990/jira"_s;

class CustomFieldInputModesTest : public FieldStoreTest
{ };

TEST_F(CustomFieldInputModesTest, everyFieldOfTheMetadataGetsItsModeFieldAndTitle)
{
    // One row of the table. An empty valueType marks a field for which no editor can be made, and
    // mode then holds the error text. A row for a working editor must therefore fill in valueType,
    // or the loop will expect a failure.
    struct Case
    {
        const char *key;
        QString mode; // or the thrown text
        QString valueType = {};
        QString title = {};
    };
    // The mode column is the text of mode().description(), so option names and their order count,
    // as do the query parameters and their order. In an address %1 stands for the site. The two
    // label fields differ in their query: "labels" sends only the text typed, while
    // customfield_10020 also sends its number as customFieldId=10020. The sprint and epic rows are
    // the ones that expect filterLocally: true.
    const Case cases[] = {
        { "summary", u"singleValue(string)"_s, u"systemType"_s, u"Summary*:"_s },
        { "description", u"singleValue(string)"_s, u"systemType"_s, u"Description:"_s },
        { "environment", u"singleValue(string)"_s, u"systemType"_s, u"Environment:"_s },
        { "customfield_10013", u"singleValue(string)"_s, u"string"_s, u"Notes:"_s },
        { "customfield_10010", u"singleValue(number)"_s, u"number"_s, u"Story Points:"_s },
        { "duedate", u"singleValue(date)"_s, u"systemType"_s, u"Due date:"_s },
        { "customfield_10011", u"singleValue(date)"_s, u"string"_s, u"Start date:"_s },
        { "customfield_10012", u"singleValue(datetime)"_s, u"string"_s, u"Release moment:"_s },
        { "issuetype", u"singleOption(Task)"_s, u"systemType"_s, u"Issue Type*:"_s },
        { "priority", u"singleOption(Blocker, Critical)"_s, u"systemType"_s, u"Priority:"_s },
        { "customfield_10018", u"singleOption(Yes, No)"_s, u"string"_s, u"Reproducible:"_s },
        { "customfield_10023", u"singleOption(High, Low)"_s, u"string"_s, u"Severity*:"_s },
        // A cascading list: each option followed by its children.
        { "customfield_10003", u"singleOption(Backend, Backend - Database, Backend - API, Frontend)"_s, u"string"_s,
            u"Area:"_s },
        { "components", u"multipleOptions(Backend, Desktop client)"_s, u"systemType"_s, u"Component/s:"_s },
        { "fixVersions", u"multipleOptions(1.0, 1.1)"_s, u"systemType"_s, u"Fix Version/s:"_s },
        { "versions", u"multipleOptions(1.0)"_s, u"systemType"_s, u"Affects Version/s:"_s },
        { "customfield_10019", u"multipleOptions(Linux, macOS, Windows)"_s, u"array(string)"_s, u"Platforms:"_s },
        // Options given as bare texts carry no id: none is kept, the values are free.
        { "customfield_10004", u"multipleValues(option, none)"_s, u"array(string)"_s, u"Colour:"_s },
        { "labels", u"multipleValues(string, %1/rest/api/1.0/labels/suggest?query=)"_s.arg(site), u"systemType"_s,
            u"Labels:"_s },
        { "customfield_10020",
            u"multipleValues(string, %1/rest/api/1.0/labels/suggest?customFieldId=10020&query=)"_s.arg(site),
            u"array(string)"_s, u"Topics:"_s },
        { "customfield_10015", u"multipleValues(user, none)"_s, u"array(user)"_s, u"Approvers:"_s },
        // The create screen asks for the project's assignees.
        { "assignee",
            u"autoComplete(%1/rest/api/latest/user/assignable/search?username=&project=ZUV, filterLocally: false, "
            "multiple: false)"_s.arg(site),
            u"systemType"_s, u"Assignee:"_s },
        { "reporter",
            u"autoComplete(%1/rest/api/latest/user/search?username=, filterLocally: false, multiple: false)"_s.arg(site),
            u"systemType"_s, u"Reporter:"_s },
        { "customfield_10016",
            u"autoComplete(%1/rest/api/1.0/users/picker?fieldName=customfield_10016&showAvatar=true&query=, "
            "filterLocally: false, multiple: false)"_s.arg(site),
            u"user"_s, u"Tester:"_s },
        { "customfield_10014",
            u"autoComplete(%1/rest/api/1.0/users/picker?fieldName=customfield_10014&showAvatar=true&query=, "
            "filterLocally: false, multiple: true)"_s.arg(site),
            u"array(user)"_s, u"Reviewers:"_s },
        { "parent",
            u"autoComplete(%1/rest/api/2/issue/picker?currentProjectId=ZUV&showSubTaskParent=true&showSubTasks=false&"
            "currentIssueKey=null&currentJQL=&query=, filterLocally: false, multiple: false)"_s.arg(site),
            u"systemType"_s, u"Parent:"_s },
        { "customfield_10001",
            u"autoComplete(%1/rest/greenhopper/1.0/sprint/picker?includeFutureSprints=true&includeHistoricSprints=false"
            "&projectId=, filterLocally: true, multiple: false)"_s.arg(site),
            u"systemType"_s, u"Sprint:"_s },
        { "customfield_10002",
            u"autoComplete(%1/rest/greenhopper/1.0/epics?hideDone=true&maxResults=1000&searchQuery=, filterLocally: "
            "true, multiple: false)"_s.arg(site),
            u"systemType"_s, u"Epic Link:"_s },
        // Not an editor's field, but it gets one rather than none.
        { "attachment", u"singleValue(string)"_s, u"systemType"_s, u"Attachment:"_s },
        { "customfield_10017",
            u"Unable to find correctMode. AutoCompleteURL is nil for type user. type:Optional(\"user\"), options: [], "
            "autocompleteURL: nil"_s },
        { "customfield_10021",
            u"Unable to parse the 'items' key in the customField Optional(\"Rank\") - Optional(\"customfield_10021\") - "
            "Optional(\"any\") - nil."_s },
        { "customfield_10022",
            u"Unable to find CustomFieldValueType for customField type: Optional(\"sd-servicelevelagreement\")"_s },
    };
    // Made once before the loop because account() inserts a new account and server on each call.
    // Its default type is what gives every editor below AccountType::server.
    const Account *signedIn = account();
    for (const Case &c : cases) {
        // Adds the field's key to any failure message, since all rows share the same assertions.
        // An ASSERT that fails ends the whole test and leaves later rows unchecked, while an
        // EXPECT lets the loop go on.
        SCOPED_TRACE(c.key);
        const auto made = CustomFieldInputPresenter::make(field(QLatin1String(c.key)), issue, signedIn);
        if (c.valueType.isEmpty()) {
            // Fatal, because the next lines read the error and there is none to read if an editor
            // was made. A failed row also expects the default title, so its reason stands in the
            // description alone.
            ASSERT_FALSE(made.ok());
            EXPECT_EQ(made.error().description(), c.mode);
            EXPECT_EQ(made.error().title(), ZuvoDataKitError::defaultTitle());
            continue;
        }
        ASSERT_TRUE(made.ok()) << qPrintable(made.error().description());
        const auto &editor = made.value();
        EXPECT_EQ(editor->mode().description(), c.mode);
        // Checked before the dereferences that follow: an editor may exist without a field to
        // send, as the one built from a bare title and value.
        ASSERT_TRUE(editor->issueField());
        EXPECT_EQ(editor->issueField()->key(), QLatin1String(c.key));
        // Compares the whole nested type at once, so an array with the wrong element fails as
        // well, such as array(user) where array(string) is expected.
        EXPECT_EQ(describe(editor->issueField()->valueType()), c.valueType);
        EXPECT_EQ(editor->titleText(), c.title);
        EXPECT_EQ(editor->accountType(), AccountType::server);
    }
}

TEST_F(CustomFieldInputModesTest, addressesWithoutASiteStayTheFieldsOwn)
{
    // No account: the sprint picker's address is the field's, and the parent field has none.
    auto sprint = CustomFieldInputPresenter::make(field(u"customfield_10001"_s), issue, nullptr);
    // The address below starts at "/rest", whereas the table expects the same sprint picker with
    // the site in front. The account passed to make() is the only difference between the two
    // calls.
    ASSERT_TRUE(sprint.ok());
    EXPECT_EQ(sprint.value()->mode().url(),
        u"/rest/greenhopper/1.0/sprint/picker?includeFutureSprints=true&includeHistoricSprints=false&projectId="_s);
    EXPECT_FALSE(sprint.value()->accountType());
    auto parent = CustomFieldInputPresenter::make(field(u"parent"_s), issue, nullptr);
    ASSERT_TRUE(parent.ok());
    // QString compares a null and an empty text as equal, so this holds for either. The parent's
    // address in the table is made up for the signed-in site and does not come from the field.
    EXPECT_EQ(parent.value()->mode().url(), u""_s);

    // A field address that names a site keeps it: the client fetches only the signed-in one.
    CustomField *sprintField = field(u"customfield_10001"_s);
    // Changes the stored field, which is safe for other tests because each one loads its own
    // store. The address is then asked of CustomFieldInputMetadata directly, without making a
    // presenter, and comes back unchanged although the account has a site of its own.
    sprintField->setAutoCompleteUrl(u"https://elsewhere.example/picker?q="_s);
    EXPECT_EQ(CustomFieldInputMetadata::autoCompleteURL(CustomFieldInputSite::of(account()), *sprintField),
        u"https://elsewhere.example/picker?q="_s);

    // A type that is not recognised leaves the account type unset even though an account was
    // passed, so callers must handle an empty value in both cases.
    Account *unknown = account(u"OTHER"_s);
    EXPECT_FALSE(CustomFieldInputPresenter::make(field(u"summary"_s), issue, unknown).value()->accountType());
}

TEST_F(CustomFieldInputModesTest, arraysWithoutItemsAreFreeTextThoughTheirFieldCannotBeSent)
{
    // The mode alone reads an "any" without items as free texts; the field it is sent as
    // cannot be worked out, so no editor is made (the table above).
    const auto mode = CustomFieldInputMetadata::mode(*field(u"customfield_10021"_s));
    // The mode is read before setItems() below changes the same field. Here "any" has no items,
    // the state that makes the table's row fail.
    ASSERT_TRUE(mode.ok());
    EXPECT_EQ(mode.value().description(), u"multipleValues(string, none)"_s);

    // An "any" of "any" items is an array of system values.
    CustomField *rank = field(u"customfield_10021"_s);
    // Giving the field items is enough to make issueField() succeed. The outer "any" then becomes
    // the array and the inner one the systemType.
    rank->setItems(u"any"_s);
    const auto issueField = CustomFieldInputMetadata::issueField(*rank);
    ASSERT_TRUE(issueField.ok());
    EXPECT_EQ(describe(issueField.value().valueType()), u"array(systemType)"_s);

    // A system field without key is sent under the system's own.
    CustomField *due = field(u"duedate"_s);
    // The pointer has to be fetched before the key is cleared, because field() searches by key and
    // would no longer find it. For the same reason the next line passes due itself and does not
    // look the field up again.
    due->setKey(QString());
    EXPECT_EQ(CustomFieldInputPresenter::make(due, issue, nullptr).value()->issueField()->key(), u"duedate"_s);
}

TEST_F(CustomFieldInputModesTest, titlesFollowTheStyle)
{
    // editor() passes no account here, and the title does not depend on one. The first check
    // covers the style a new presenter starts with.
    auto severity = editor(u"customfield_10023"_s);
    EXPECT_EQ(severity->titleText(), u"Severity*:"_s);
    // A left label keeps the closing colon, so the text is the same as before.
    severity->setStyle(CustomFieldInputStyle::leftLabel(CustomFieldInputStyle::LabelColor::textPrimary, 13, true));
    EXPECT_EQ(severity->titleText(), u"Severity*:"_s);
    // As a placeholder the text loses its colon but keeps the star: "Severity*:" becomes
    // "Severity*".
    severity->setStyle(CustomFieldInputStyle::placeholder(true));
    EXPECT_EQ(severity->titleText(), u"Severity*"_s);

    // Built from a title and a value alone, without a field. Such an editor is not editable and
    // its customField() is null, so code that reaches for the field must check it first.
    CustomFieldInputPresenter plain(u"Priority"_s, u"High"_s);
    EXPECT_EQ(plain.titleText(), u"Priority:"_s);
    EXPECT_EQ(plain.mode(), CustomFieldInputMode::notEditable());
    EXPECT_EQ(plain.customField(), nullptr);

    // Clearing the name leaves the key in place, so the second lookup still finds the field,
    // unlike the due date above once its key was gone. The check reads title(), the bare name, and
    // not titleText() with its punctuation.
    field(u"summary"_s)->setName(QString());
    EXPECT_EQ(CustomFieldInputPresenter::make(field(u"summary"_s), issue, nullptr).value()->title(), u""_s);
}

} // namespace
