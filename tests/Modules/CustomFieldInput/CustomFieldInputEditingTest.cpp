// While a field is edited: the set-up when its view loads, what the pick list shows as the
// tokens change, what a pick does, and which tokens the field accepts.
#include "CustomFieldInputTestSupport.h"

#include "Model/User.h"
#include "Model/CustomFieldValue.h"

#include <QCoreApplication>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

using namespace CustomFieldInputTesting;

// A suggestion without an icon. The name is what the list shows, and the object is what identifies
// the row when it is picked.
ListItem row(const QString &name, const QVariant &object, qint64 order = 0)
{
    return ListItem(object, order, name, std::nullopt, std::nullopt);
}

// Wraps each text in a QVariant, the form in which validatedTokens() takes and returns tokens.
QVariantList variants(const QStringList &texts)
{
    QVariantList list;
    for (const QString &text : texts)
        list.append(text);
    return list;
}

class CustomFieldInputEditingTest : public FieldStoreTest
{
protected:
    void TearDown() override { QCoreApplication::sendPostedEvents(); }

    // The addresses asked for suggestions so far.
    QStringList requested() const
    {
        // The list grows over a whole test, so the tests compare its size before and after a step
        // or look at its last entry.
        QStringList urls;
        for (const FakeJiraClient::Call &call : client->calls(u"autocomplete"_s))
            urls.append(call.arguments.value(0));
        return urls;
    }
};

TEST_F(CustomFieldInputEditingTest, theViewLoadsTheModesInputAndFirstSuggestions)
{
    // The calls are those the view receives, in order; the requests are counted per case; the
    // validated values are what the field starts with. For components and labels that is one empty
    // text, which is not the same as an empty list.
    struct Case
    {
        const char *key;
        QStringList calls;
        int requests;
        QStringList validated;
    };
    // The comma is there on purpose: the summary editor splits the text at it into "Fix a" and
    // "b".
    issue->setSummary(u"Fix a, b"_s);
    const Case cases[] = {
        { "components", { u"style"_s, u"suggestions 1"_s }, 0, { u""_s } },
        { "labels", { u"style"_s, u"suggestions 1"_s }, 1, { u""_s } },
        // Free values without suggestions keep their text whole.
        { "customfield_10015", { u"style"_s, u"suggestions 0"_s }, 0, {} },
        { "duedate", { u"style"_s, u"suggestions 0"_s, u"inputMode e0"_s }, 0, {} },
        { "customfield_10012", { u"style"_s, u"suggestions 0"_s, u"inputMode ec"_s }, 0, {} },
        { "customfield_10010", { u"style"_s, u"suggestions 0"_s }, 0, {} },
        { "summary", { u"style"_s, u"suggestions 0"_s }, 0, { u"Fix a"_s, u"b"_s } },
        { "assignee", { u"style"_s }, 1, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // All cases share one view and one client, so the calls are cleared and the requests are
        // taken as a difference.
        view->calls.clear();
        const int before = int(requested().size());
        auto presenter = editor(QLatin1String(c.key));
        presenter->viewDidLoad();
        EXPECT_EQ(view->calls, c.calls);
        EXPECT_EQ(requested().size() - before, c.requests);
        EXPECT_EQ(presenter->validatedSelectedValues(), c.validated);
    }
    // An editor made from a title and a text, with no field behind it, only shows its value: the
    // view is told that it is not editable, and "A, B" is still split into two values.
    auto shown = std::make_shared<CustomFieldInputPresenter>(u"Key"_s, u"A, B"_s);
    link(shown);
    view->calls.clear();
    shown->viewDidLoad();
    EXPECT_EQ(view->calls, (QStringList { u"style"_s, u"editable 0"_s }));
    EXPECT_EQ(shown->validatedSelectedValues(), (QStringList { u"A"_s, u"B"_s }));
}

TEST_F(CustomFieldInputEditingTest, optionsAreFilteredByTheNewTokenAndSortedById)
{
    auto presenter = editor(u"customfield_10019"_s);
    view->value = QStringList { u"Linux"_s };
    // Storing "Linux" makes it part of the selection, so "O" is the one new token in the change
    // below and becomes the text to filter by.
    presenter->storeValidatedSelection();
    presenter->tokensDidChange({ u"Linux"_s, u"O"_s });
    EXPECT_EQ(presenter->validatedSelectedValues(), QStringList { u"Linux"_s });
    EXPECT_EQ(shown(), (QStringList { u"macOS"_s, u"Windows"_s })) << "the others that hold o, in any case";
    // The order is counted anew among the rows shown: Windows is the second of the two that are
    // left.
    EXPECT_EQ(list->arrayController()->arrangedObjects().at(1).order(), 1);
    EXPECT_EQ(list->issueField()->key(), u"customfield_10019"_s);
    EXPECT_EQ(list->arrayController()->selectionIndex(), 0) << "the first row is selected";

    presenter->tokensDidChange({});
    EXPECT_TRUE(presenter->validatedSelectedValues().isEmpty());
    // With no tokens nothing is selected and nothing filters, so Linux is offered again.
    EXPECT_EQ(shown(), (QStringList { u"Linux"_s, u"macOS"_s, u"Windows"_s }));
}

TEST_F(CustomFieldInputEditingTest, serverSuggestionsAreAskedForTheNewTokenAndCached)
{
    auto labels = editor(u"labels"_s);
    // Only the last, unfinished token is searched for; "ux" plays no part in the request.
    labels->tokensDidChange({ u"ux"_s, u"c+"_s });
    EXPECT_EQ(list->state(), ListViewState::loading);
    EXPECT_EQ(labels->lastAutoCompleteSearch(), u"c+"_s);
    ASSERT_EQ(requested().size(), 1);
    // The plus sign must be encoded in the address: full decoding gives "c+" back, while a form
    // decoder would turn a bare plus into a blank.
    EXPECT_EQ(QUrlQuery(QUrl(requested().constLast())).queryItemValue(u"query"_s, QUrl::FullyDecoded), u"c+"_s);

    // Two answers: the list shows the last, the editor keeps them all.
    const IssueField field = *labels->issueField();
    labels->fetchAutocompleteDidSucceed({ row(u"c"_s, u"c"_s), row(u"c++"_s, u"c++"_s, 1) }, field);
    labels->fetchAutocompleteDidSucceed({ row(u"a"_s, u"a"_s), row(u"b"_s, u"b"_s, 1), row(u"d"_s, u"d"_s, 2) }, field);
    // The answers add up to 2 + 3 = 5 items. They are kept because a token can be checked against
    // suggestions from earlier searches, not just the ones on screen.
    EXPECT_EQ(labels->autoCompleteListItems()->size(), 5);
    EXPECT_EQ(shown(), (QStringList { u"a"_s, u"b"_s, u"d"_s }));
    EXPECT_TRUE(view->calls.contains(u"frame"_s)) << "the window takes the list's new height";

    // A failure empties the list on screen, but the items gathered before it stay.
    labels->fetchAutocompleteDidFail(ZuvoDataKitError::serialization(), field);
    EXPECT_EQ(list->state(), ListViewState::empty);
    EXPECT_EQ(labels->autoCompleteListItems()->size(), 5);
}

TEST_F(CustomFieldInputEditingTest, sprintsAreFilteredFromTheSuggestionsOfTheFirstRequest)
{
    auto sprint = editor(u"customfield_10001"_s, account());
    // The one request a sprint field makes is sent when its view loads; typing afterwards only
    // filters what came back.
    sprint->viewDidLoad();
    ASSERT_EQ(requested().size(), 1);
    sprint->tokensDidChange({ u"sp"_s });
    EXPECT_EQ(requested().size(), 1) << "nothing more is asked";
    EXPECT_TRUE(shown().isEmpty()) << "no suggestions yet";
    sprint->fetchAutocompleteDidSucceed(
        { row(u"Sprint 1"_s, qint64(1)), row(u"Sprint 2"_s, qint64(2), 1), row(u"Hardening"_s, qint64(3), 2) },
        *sprint->issueField());
    // The same text in capitals finds both sprints by their names and leaves out Hardening, again
    // without a request.
    sprint->tokensDidChange({ u"SP"_s });
    EXPECT_EQ(shown(), (QStringList { u"Sprint 1"_s, u"Sprint 2"_s }));
}

TEST_F(CustomFieldInputEditingTest, theQueryWithoutTextFollowsTheSiteAndTheField)
{
    struct Case
    {
        const char *key;
        std::optional<AccountType> type;
        std::optional<QString> query;
    };
    // The result depends on the site and the field together. A field of one user asks with "a" on
    // a cloud site and with two quote characters on a server, whereas the reporter and a field of
    // several users have no such text on a cloud site. Without a known account type there is none
    // either.
    const Case cases[] = {
        { "reporter", AccountType::server, u"\"\""_s },
        { "customfield_10016", AccountType::server, u"\"\""_s },
        { "customfield_10016", AccountType::cloud, u"a"_s },
        { "reporter", AccountType::cloud, std::nullopt },
        { "customfield_10014", AccountType::cloud, std::nullopt },
        { "customfield_10016", std::nullopt, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        client->setAccountType(c.type);
        auto presenter = editor(QLatin1String(c.key));
        EXPECT_EQ(presenter->autoCompleteSearchText(std::nullopt), c.query);
        // Typed text is passed on as it is in every case; the rules above are for a search without
        // text.
        EXPECT_EQ(presenter->autoCompleteSearchText(u"jo"_s), u"jo"_s);
    }
}

TEST_F(CustomFieldInputEditingTest, aPickedOptionBecomesATokenAndItsValue)
{
    auto platforms = editor(u"customfield_10019"_s);
    platforms->tokensDidChange({ u"w"_s });
    ASSERT_EQ(shown(), QStringList { u"Windows"_s });
    // The test sets the view's tokens itself, since changing the presenter's tokens does not fill
    // the view. The picked option is added to what the view holds at that moment.
    view->value = QStringList { u"Linux"_s };
    list->selectCurrentItem();
    EXPECT_EQ(view->value, (QStringList { u"Linux"_s, u"Windows"_s })) << "the option's value text, having no name";
    EXPECT_EQ(delegate->values.size(), 1);
    EXPECT_EQ(platforms->validatedSelectedValues(), (QStringList { u"Linux"_s, u"Windows"_s }));
    EXPECT_EQ(view->calls.constLast(), u"hide"_s);

    // A row that is none of the field's options changes nothing, and the list stays.
    view->calls.clear();
    // The row carries the right name, but its object is a plain text instead of one of the field's
    // options. Even the call that hides the list is left out.
    platforms->didSelect(row(u"Linux"_s, u"Linux"_s), *platforms->issueField());
    EXPECT_TRUE(view->calls.isEmpty());

    auto priority = editor(u"priority"_s);
    priority->tokensDidChange({ u"bl"_s });
    list->selectCurrentItem();
    EXPECT_EQ(view->value, QStringList { u"Blocker"_s });
    // The field shows the option's name, while the owner gets a map with its id.
    EXPECT_EQ(delegate->values.constLast(), QVariant(QVariantMap { { u"id"_s, u"1"_s } }));
}

TEST_F(CustomFieldInputEditingTest, aPickedSuggestionTakesThePlaceOfTheTextSearchedFor)
{
    auto labels = editor(u"labels"_s);
    labels->tokensDidChange({ u"red"_s, u"gr"_s });
    labels->fetchAutocompleteDidSucceed({ row(u"green"_s, u"green"_s) }, *labels->issueField());
    // The view still holds the unfinished "gr" when the row is picked. It must give way to "green"
    // and not stay beside it as a third token.
    view->value = QStringList { u"red"_s, u"gr"_s };
    list->selectCurrentItem();
    EXPECT_EQ(view->calls.contains(u"text red, green"_s), true);
    EXPECT_EQ(delegate->values.constLast(), QVariant(QStringList { u"red"_s, u"green"_s }));

    // A name that is a token already shows once; the report holds what was there.
    labels->tokensDidChange({ u"red"_s, u"green"_s, u"gre"_s });
    labels->fetchAutocompleteDidSucceed({ row(u"green"_s, u"green"_s) }, *labels->issueField());
    view->value = QStringList { u"red"_s, u"green"_s, u"gre"_s };
    list->selectCurrentItem();
    EXPECT_EQ(view->value, (QStringList { u"red"_s, u"green"_s }));
    // The picked "green" takes the place of "gre", so the report is red, green, green. The field
    // removes the repeat only in what it shows.
    EXPECT_EQ(delegate->values.constLast(), QVariant(QStringList { u"red"_s, u"green"_s, u"green"_s }));

    // One user: the field shows the name, the owner gets the identifier.
    auto tester = editor(u"customfield_10016"_s);
    tester->tokensDidChange({ u"an"_s });
    tester->fetchAutocompleteDidSucceed({ row(u"Ann Lee"_s, u"ann"_s) }, *tester->issueField());
    list->selectCurrentItem();
    EXPECT_EQ(view->value, QStringList { u"Ann Lee"_s });
    // Reports the row's object instead of its name: "ann" goes to the owner while "Ann Lee" stands
    // in the field.
    EXPECT_EQ(delegate->values.constLast(), QVariant(u"ann"_s));

    // Several users: the owner gets the names the field shows.
    auto reviewers = editor(u"customfield_10014"_s);
    reviewers->tokensDidChange({ u"Bo"_s });
    reviewers->fetchAutocompleteDidSucceed({ row(u"Bob Stone"_s, u"bob"_s) }, *reviewers->issueField());
    view->value = QStringList { u"Ann Lee"_s, u"Bo"_s };
    list->selectCurrentItem();
    // Here "Bo" is replaced by the row's name, and the object "bob" does not appear in the report.
    EXPECT_EQ(delegate->values.constLast(), QVariant(QStringList { u"Ann Lee"_s, u"Bob Stone"_s }));
    EXPECT_EQ(reviewers->validatedSelectedValues(), (QStringList { u"Ann Lee"_s, u"Bob Stone"_s }));

    // A field of one typed value has no suggestions to pick: the list closes.
    auto notes = editor(u"customfield_10013"_s);
    view->calls.clear();
    const int reported = int(delegate->values.size());
    notes->didSelect(row(u"x"_s, u"x"_s), *notes->issueField());
    EXPECT_EQ(view->calls, QStringList { u"hide"_s });
    // The count shows that closing the list told the owner nothing.
    EXPECT_EQ(delegate->values.size(), reported);
}

TEST_F(CustomFieldInputEditingTest, theTokensAFieldAccepts)
{
    struct Case
    {
        const char *name;
        const char *key;
        QStringList tokens;
        QStringList accepted;
    };
    // Accepted tokens keep the spelling they were typed in, and repeats are dropped. A field of
    // one option keeps the last valid token: of Blocker, Nope and critical, "critical" stays.
    // Labels take any text, even though the one suggestion given below names neither "a" nor "b".
    const Case cases[] = {
        { "optionsInAnyCase", "components", { u"backend"_s, u"Nope"_s, u"DESKTOP CLIENT"_s, u"backend"_s },
            { u"backend"_s, u"DESKTOP CLIENT"_s } },
        { "oneOptionTheLastOne", "priority", { u"Blocker"_s, u"Nope"_s, u"critical"_s }, { u"critical"_s } },
        { "suggestionsInAnyCase", "customfield_10016", { u"ann lee"_s, u"Nobody"_s }, { u"ann lee"_s } },
        { "freeValuesAll", "labels", { u"a"_s, u"b"_s, u"a"_s }, { u"a"_s, u"b"_s } },
        { "oneValueAll", "customfield_10013", { u"x"_s, u"y"_s }, { u"x"_s, u"y"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto presenter = editor(QLatin1String(c.key));
        // Every editor is given the same suggestion to keep the loop uniform, but only the user
        // field's result depends on it: "ann lee" matches it in any case, "Nobody" matches
        // nothing.
        presenter->fetchAutocompleteDidSucceed({ row(u"Ann Lee"_s, u"ann"_s) }, *presenter->issueField());
        EXPECT_EQ(presenter->validatedTokens(variants(c.tokens)), variants(c.accepted));
    }
    // One number in the list is enough to skip the filter for the texts as well; the tokens come
    // back in the same order and with the same types.
    const QVariantList mixed { u"a"_s, 3 };
    EXPECT_EQ(editor(u"components"_s)->validatedTokens(mixed), mixed) << "a list with a non-text stays as it is";
}

TEST_F(CustomFieldInputEditingTest, theUsersAFieldHadStayWithoutSuggestionsNamingThem)
{
    // Reviewers set on the issue, exactly as their names read; an assignee too, so that
    // leaving a field unchanged never empties it.
    User *ann = User::insertNew(context());
    ann->setDisplayName(u"Ann Lee"_s);
    User *bob = User::insertNew(context());
    bob->setDisplayName(u"Bob Stone"_s);
    CustomField *reviewers = field(u"customfield_10014"_s);
    // The field's values hold the users themselves, so the names to accept come from the issue and
    // not from an answer of the site.
    reviewers->addToValues(CustomFieldValue::create(ann, issue, context()));
    reviewers->addToValues(CustomFieldValue::create(bob, issue, context()));
    issue->setAssignee(bob);

    auto multiple = editor(u"customfield_10014"_s);
    // "bob stone" is refused because the names already on the issue are compared exactly, unlike
    // suggestions. The order of the two that remain is not fixed, so each is looked up on its own.
    const QVariantList accepted = multiple->validatedTokens(variants({ u"Ann Lee"_s, u"bob stone"_s, u"Bob Stone"_s }));
    EXPECT_EQ(accepted.size(), 2);
    EXPECT_TRUE(accepted.contains(u"Ann Lee"_s) && accepted.contains(u"Bob Stone"_s));
    auto assignee = editor(u"assignee"_s);
    // A field of a single user is checked the same way against the assignee of the issue, again
    // with no suggestions loaded.
    EXPECT_EQ(assignee->validatedTokens(variants({ u"Bob Stone"_s })), variants({ u"Bob Stone"_s }));
}

} // namespace
