// What a field editor reports for the value being edited, in each mode: the form its
// request body takes, or the error the user sees.
#include "CustomFieldInputTestSupport.h"

#include "Model/CustomFieldValue.h"
#include "Model/Label.h"
#include "Model/User.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

using namespace CustomFieldInputTesting;

// A reported value as its request body writes it.
QString json(const QVariant &value)
{
    // A QJsonDocument holds an array or an object at its top level, not a bare value, so the value
    // travels in a one-element array and the two brackets are cut off again: [null] gives null,
    // ["ux"] gives "ux". An invalid QVariant turns into JSON null. Object keys come out in
    // alphabetical order, which is why "child" stands before "id" in the expected texts.
    const QByteArray text = QJsonDocument(QJsonArray { QJsonValue::fromVariant(value) }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// The errors are compared as whole strings, so a new wording in the editor has to be repeated
// here.
const QString notAnOption = u"Choose one of the field's options."_s;
const QString notANumber = u"Type a number, with a point before the decimals."_s;
const QString notText = u"The value of the field is not text."_s;

// A suggestion as the list would hold it: tokens are looked up by its name, and its object is what
// the field reports, so "Evans" finds the row "Mary Ann Evans" and sends "mary".
ListItem row(const QString &name, const QVariant &object, qint64 order = 0)
{
    return ListItem(object, order, name, std::nullopt, std::nullopt);
}

// Turns one edit into one string, so that a table can put sent values, errors and silence side by
// side in a single column.
class CustomFieldInputValuesTest : public FieldStoreTest
{
protected:
    // What the editor of the field reports for the value, or the error it shows; "nothing"
    // when it does neither.
    QString outcome(const QString &key, const QVariant &value, const QList<ListItem> &suggestions = {})
    {
        // Each call makes a new editor, so no value or suggestion is left from the case before. A
        // field without an editor yields a text that matches no expected value, and the case fails
        // by comparison instead of on a null pointer.
        auto presenter = editor(key, account());
        if (!presenter)
            return u"no editor"_s;
        // The rows are handed over as the answer of a finished fetch, and before the value
        // changes, because users, parents and sprints are looked up among them. An empty list
        // skips the call, so the editor then has no fetched rows at all.
        if (!suggestions.isEmpty())
            presenter->fetchAutocompleteDidSucceed(suggestions, *presenter->issueField());
        // The delegate and the view belong to the fixture and outlive this editor. Both are
        // emptied after the set-up steps, so what is read below comes from valueDidChange alone.
        // The keys are not emptied, hence the look at just the last one.
        delegate->values.clear();
        view->errors.clear();
        presenter->valueDidChange(value);
        if (!view->errors.isEmpty())
            return u"error: "_s + view->errors.join(u'|');
        if (delegate->values.isEmpty())
            return u"nothing"_s;
        // These stay EXPECT checks because a fatal ASSERT needs a function that returns void.
        EXPECT_EQ(delegate->values.size(), 1);
        EXPECT_EQ(delegate->keys.constLast(), key);
        return json(delegate->values.constLast());
    }
};

TEST_F(CustomFieldInputValuesTest, eachModeSendsItsValueForm)
{
    const QDateTime utcDay(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc());
    // The order matters: "Ann" is also part of "Mary Ann Evans", which stands first, so taking the
    // first row that holds the token would send "mary" where "ann" is expected.
    const QList<ListItem> people { row(u"Mary Ann Evans"_s, u"mary"_s), row(u"Ann"_s, u"ann"_s, 1) };
    struct Case
    {
        const char *name;
        const char *key;
        QVariant value;
        QString expected;
        QList<ListItem> suggestions = {};
    };
    // Unknown tokens are dropped where a field takes several options ("Nope" beside "backend") but
    // are an error where it takes one. Clearing differs by mode too: [] for option lists, null for
    // labels, numbers and a single option, "" for text. For the parent, "ZUV-1" is also the start
    // of "ZUV-12: Other", the first row, so the key has to match as a whole. The sprint's object
    // is a number and goes out without quotes.
    const Case cases[] = {
        { "optionsByNameInAnyCase", "components", QStringList { u"backend"_s, u"Nope"_s }, u"[{\"id\":\"10000\"}]"_s },
        { "optionsByValue", "customfield_10019", QStringList { u"linux"_s, u"WINDOWS"_s },
            u"[{\"id\":\"10300\"},{\"id\":\"10302\"}]"_s },
        { "noOptionIsAnEmptyList", "fixVersions", QStringList(), u"[]"_s },
        { "noTokenMatchesAnOption", "fixVersions", QStringList { u"2.0"_s }, u"[]"_s },
        { "oneOption", "priority", QStringList { u"critical"_s }, u"{\"id\":\"2\"}"_s },
        { "oneOptionCleared", "priority", QStringList(), u"null"_s },
        { "notAnOption", "priority", QStringList { u"Medium"_s }, u"error: "_s + notAnOption },
        { "aChildGoesWithItsParent", "customfield_10003", QStringList { u"Backend - API"_s },
            u"{\"child\":{\"id\":\"10103\"},\"id\":\"10100\"}"_s },
        { "aParentAlone", "customfield_10003", QStringList { u"frontend"_s }, u"{\"id\":\"10101\"}"_s },
        { "freeValues", "labels", QStringList { u"ux"_s, u"desktop"_s }, u"[\"ux\",\"desktop\"]"_s },
        { "freeValuesCleared", "labels", QStringList(), u"null"_s },
        { "aNumber", "customfield_10010", QStringList { u"12.5"_s }, u"12.5"_s },
        { "aNumberWithExponent", "customfield_10010", QStringList { u"1e3"_s }, u"1000"_s },
        { "aCommaIsNoDecimalPoint", "customfield_10010", QStringList { u"12,5"_s }, u"error: "_s + notANumber },
        { "noGroupedDigits", "customfield_10010", QStringList { u"1,000"_s }, u"error: "_s + notANumber },
        { "nanIsNoNumber", "customfield_10010", QStringList { u"nan"_s }, u"error: "_s + notANumber },
        { "infIsNoNumber", "customfield_10010", QStringList { u"inf"_s }, u"error: "_s + notANumber },
        { "infinityIsNoNumber", "customfield_10010", QStringList { u"-Infinity"_s }, u"error: "_s + notANumber },
        { "aNumberCleared", "customfield_10010", QStringList(), u"null"_s },
        { "aTextKeepsItsCommas", "customfield_10013", QStringList { u"Fix a, b"_s }, u"\"Fix a, b\""_s },
        { "anEmptyTextIsNotNull", "customfield_10013", QStringList(), u"\"\""_s },
        { "notAList", "summary", QVariant(u"Fix it"_s), u"error: "_s + notText },
        { "noValueIsNull", "summary", QVariant(), u"null"_s },
        { "anEmptiedDate", "duedate", CustomFieldInputValue::emptyDate(), u"null"_s },
        // The day chosen, never a moment in GMT that may fall on another day.
        { "aDayIsItsDay", "duedate", utcDay, u"\"2024-03-05\""_s },
        // Half past midnight in Auckland is the day before in GMT.
        { "anEarlyLocalDayStaysThatDay", "customfield_10011",
            QDateTime(QDate(2024, 3, 5), QTime(0, 30), QTimeZone(QByteArrayLiteral("Pacific/Auckland"))),
            u"\"2024-03-05\""_s },
        { "aMomentInGMT", "customfield_10012",
            QDateTime(QDate(2024, 3, 5), QTime(0, 30), QTimeZone(QByteArrayLiteral("Pacific/Auckland"))),
            u"\"2024-03-04T11:30:00.000+0000\""_s },
        { "aDateFieldTakesNoText", "duedate", QStringList { u"2024-03-05"_s }, u"nothing"_s },
        // The row named so wins over one whose name only holds the token.
        { "theUserNamedSo", "customfield_10016", QStringList { u"Ann"_s }, u"\"ann\""_s, people },
        { "elseAUserWhoseNameHoldsIt", "customfield_10016", QStringList { u"Evans"_s }, u"\"mary\""_s, people },
        { "anUnknownUserSendsNothing", "customfield_10016", QStringList { u"Zed"_s }, u"nothing"_s, people },
        { "noUserIsNull", "assignee", QStringList(), u"null"_s, people },
        { "severalUsersOnceEach", "customfield_10014", QStringList { u"Ann"_s, u"Mary Ann Evans"_s, u"ann"_s },
            u"[\"ann\",\"mary\"]"_s, people },
        { "aParentByItsKey", "parent", QStringList { u"ZUV-1"_s }, u"\"ZUV-1\""_s,
            { row(u"ZUV-12: Other"_s, u"ZUV-12"_s), row(u"ZUV-1: Fix the list"_s, u"ZUV-1"_s, 1) } },
        { "aSprintById", "customfield_10001", QStringList { u"Sprint 2"_s }, u"2"_s,
            { row(u"Sprint 1"_s, qint64(1)), row(u"Sprint 2"_s, qint64(2), 1) } },
    };
    // The trace puts the name of the case into the failure message, and EXPECT lets the remaining
    // cases run after a failure.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(QLatin1String(c.key), c.value, c.suggestions), c.expected);
    }
}

TEST_F(CustomFieldInputValuesTest, severalUsersAreAlsoKnownByTheDisplayNamesOfTheFieldsValues)
{
    // No suggestions are passed in this test, so Carl can be found solely through the value the
    // field already holds.
    User *carl = User::insertNew(context());
    carl->setDisplayName(u"Carl Known"_s);
    carl->setName(u"carl"_s);
    // He has both a name and an account id, and the account decides which is sent: the default one
    // gives "carl", the CLOUD one the id.
    carl->setAccountId(u"5b10ac8d82e05b22cc7d4ef5"_s);
    CustomFieldValue *value = CustomFieldValue::create(carl, issue, context());
    field(u"customfield_10014"_s)->addToValues(value);

    EXPECT_EQ(outcome(u"customfield_10014"_s, QStringList { u"Carl Known"_s }), u"[\"carl\"]"_s);
    // Made by hand because outcome() is bound to the default account.
    auto cloud = CustomFieldInputPresenter::make(field(u"customfield_10014"_s), issue, account(u"CLOUD"_s));
    link(cloud.value());
    cloud.value()->valueDidChange(QStringList { u"Carl Known"_s });
    EXPECT_EQ(json(delegate->values.constLast()), u"[\"5b10ac8d82e05b22cc7d4ef5\"]"_s);
}

TEST_F(CustomFieldInputValuesTest, anEditorWithoutFieldOrAShownOnlyOneSendsNothing)
{
    // Built from a title and a text, without a field to send a value for.
    auto plain = std::make_shared<CustomFieldInputPresenter>(u"Key"_s, u"ZUV-7"_s);
    link(plain);
    plain->valueDidChange(QStringList { u"x"_s });
    // An editor with a field does send null for an invalid value, so silence here comes from the
    // missing field and not from the empty value.
    plain->valueDidChange(QVariant());
    plain->didSelect(row(u"x"_s, u"x"_s), IssueField(u"key"_s, IssueField::IssueFieldValueType::string()));
    EXPECT_TRUE(delegate->values.isEmpty());
}

TEST_F(CustomFieldInputValuesTest, onlyAChangedValueIsSentAfterAPick)
{
    // Stored as ux, desktop and later entered as desktop, ux: the comparison must not depend on
    // the order.
    issue->addToLabels(Label::create(u"ux"_s, context()));
    issue->addToLabels(Label::create(u"desktop"_s, context()));
    CustomFieldValue *points = CustomFieldValue::create(7.0f, issue, context());
    field(u"customfield_10010"_s)->addToValues(points);
    const QDateTime due(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc());
    issue->setDueDate(due);

    struct Case
    {
        const char *name;
        const char *key;
        QVariant value;
        // Whether the value was checked (and sent, or refused with an error).
        bool checked;
    };
    // "7" equals the stored 7.0f as a number, although an editor would show "7.0". "seven" cannot
    // equal it, so it counts as a change and goes on to the check that refuses it. An invalid
    // value is no change even though the summary has a text.
    const Case cases[] = {
        { "theSameLabels", "labels", QStringList { u"desktop"_s, u"ux"_s }, false },
        { "oneLabelLess", "labels", QStringList { u"ux"_s }, true },
        { "theSameNumber", "customfield_10010", QStringList { u"7"_s }, false },
        { "anotherNumber", "customfield_10010", QStringList { u"8"_s }, true },
        { "noNumberAtAll", "customfield_10010", QStringList { u"seven"_s }, true },
        { "theSameDay", "duedate", due, false },
        { "anotherDay", "duedate", due.addDays(1), true },
        { "aTextFieldWithoutValue", "customfield_10013", QStringList { u"new"_s }, true },
        { "theSameSummary", "summary", QStringList { u"Fix it"_s }, false },
        { "nothingIsNoChange", "summary", QVariant(), false },
    };
    // Setting the summary after the table is early enough, since the editors that read it are made
    // inside the loop.
    issue->setSummary(u"Fix it"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto presenter = editor(QLatin1String(c.key), account());
        delegate->values.clear();
        view->errors.clear();
        presenter->valueDidChangeIfNeeded(c.value);
        // A checked value ends either as one report or as one error, so the sum is 1 for both ways
        // and 0 when the value was held back.
        EXPECT_EQ(delegate->values.size() + view->errors.size(), c.checked ? 1 : 0);
    }
}

TEST_F(CustomFieldInputValuesTest, theValueAnEditorStartsWith)
{
    CustomFieldValue *points = CustomFieldValue::create(2.5f, issue, context());
    field(u"customfield_10010"_s)->addToValues(points);
    EXPECT_EQ(editor(u"customfield_10010"_s)->value(), QVariant(u"2.5"_s));
    // The same stored object is changed and a new editor made for each reading, because the
    // question is what an editor starts with.
    points->setNumberValue(7.0f);
    EXPECT_EQ(editor(u"customfield_10010"_s)->value(), QVariant(u"7.0"_s));
    points->setNumberValue(0.1f);
    // Widened to a double, 0.1f would read 0.10000000149011612.
    EXPECT_EQ(editor(u"customfield_10010"_s)->value(), QVariant(u"0.1"_s)) << "the float's own shortest text";

    // Several dates of an array field, as days.
    CustomField *dates = field(u"customfield_10020"_s);
    // The item type makes the editor treat this array as days.
    dates->setItems(u"date"_s);
    // Without dates the start value is an empty string, not an invalid QVariant.
    EXPECT_EQ(editor(u"customfield_10020"_s)->value(), QVariant(u""_s));
    for (int day : { 1, 2 }) {
        CustomFieldValue *value
            = CustomFieldValue::create(QDateTime(QDate(2024, 4, day), QTime(0, 0), QTimeZone::utc()), issue, context());
        dates->addToValues(value);
    }
    const QStringList days = editor(u"customfield_10020"_s)->value().toString().split(u", "_s);
    // Compared as sets, so the test does not ask for an order of the days.
    EXPECT_EQ(QSet<QString>(days.cbegin(), days.cend()), (QSet<QString> { u"2024-04-01"_s, u"2024-04-02"_s }));
}

} // namespace
