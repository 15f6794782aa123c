/*
 * Gives damaged copies of answers straight to the parsers and importers, with no client or queue
 * between. Most go through feed(), which mutates an answer, runs a reader in the worker context,
 * saves what it reports as stored, rolls back and looks for shared ids. The reader's Outcome
 * decides which of these checks apply. Activity feeds and search pages are damaged by
 * brokenBytes() instead, and a search page is read in two ways whose results must agree. The
 * damage is worked out from a seed and an index, and its description goes into the trace, so a
 * failing case can be found again.
 */
#include "AnswerMutations.h"
#include "Conversion/XMLActivityParser.h"
#include "Model/Attachment.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueAnswerDigests.h"
#include "Model/IssueTransition.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"
#include "Modules/CustomFieldInput/CustomFieldInputAutocompleteReply.h"
#include "Modules/IssueDetail/IssueDetailInteractor.h"
#include "OperationTestSupport.h"
#include "Operations/IssueSearchPage.h"
#include "Operations/ProjectImports.h"
#include "Services/SearchAnswerImport.h"

#include <QFile>
#include <QJsonDocument>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Recorded answers, cut and changed (see AnswerMutations), read by
// the program's readers one after another into one store: none may crash or hang, an answer
// refused leaves no change behind, what was read saves, and no two objects share an id.
class BrokenRecordedAnswers : public OperationTest
{
protected:
    static QByteArray recorded(const QString &path)
    {
        const QString full = QStringLiteral(ZUVO_FIXTURES_DIR "/") + path;
        QFile file(full);
        // The failure is not fatal, as gtest allows fatal ones only in functions returning void.
        // The unopened file then reads as an empty array and the test goes on with that.
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "missing fixture " << qPrintable(full);
        return file.readAll();
    }

    // The number of mutations feed() tries on an answer. The byte-level tests multiply it, by 4
    // for activity feeds and by 10 for search pages.
    static int perAnswer() { return brokenAnswersPerPath(40); }
    static quint64 seed() { return brokenAnswersSeed(); }

    // What a reader did with an answer: stored something, which must then save; refused it,
    // leaving no change behind; or refused it leaving its caller to throw its work away.
    enum class Outcome { stored, refused, refusedWithChanges };

    // Runs the reader on the worker with each mutation of the answer.
    void feed(const QString &name, const QByteArray &answer,
        const std::function<Outcome(const QByteArray &, ManagedObjectContext &)> &reader)
    {
        const bool verbose = brokenAnswersVerbose();
        for (int index = 0; index < perAnswer(); ++index) {
            const auto mutation = mutateAnswer(answer, seed(), index);
            // An index may yield no mutation for this answer; it is passed over, not replaced by
            // another.
            if (!mutation)
                continue;
            const QString what = name + QStringLiteral(": ") + mutation->description;
            SCOPED_TRACE(qPrintable(what));
            if (verbose)
                qInfo("%s", qPrintable(what));
            ManagedObjectContext &worker = *workerContext();
            Outcome outcome = Outcome::refused;
            bool leftChanges = false;
            std::optional<QString> saveError;
            QMap<QString, int> shared;
            // Blocks until the worker is done, so the locals captured by reference are filled in
            // before the checks below read them.
            worker.performAndWait([&] {
                outcome = reader(mutation->body, worker);
                // Has to be read before save() and rollback(), which both clear the pending
                // changes.
                leftChanges = worker.hasChanges();
                if (outcome == Outcome::stored) {
                    const auto saved = worker.save();
                    if (!saved.ok())
                        saveError = saved.error().message;
                }
                // Drops what a refused answer left, so the next mutation starts without pending
                // changes. What was saved stays, so later mutations meet the objects of earlier
                // ones and must find them instead of adding doubles.
                worker.rollback();
                shared = sharedIds(worker);
            });
            // Readers that answer refusedWithChanges are exempt: they leave the clearing to their
            // caller, whose part the rollback above plays.
            if (outcome == Outcome::refused) {
                EXPECT_FALSE(leftChanges) << "a refused answer left changes behind";
            }
            EXPECT_FALSE(saveError) << "what was read does not save: " << qPrintable(saveError.value_or(QString()));
            EXPECT_TRUE(shared.isEmpty()) << "objects of one id stored twice: "
                                          << qPrintable(QStringList(shared.keys()).join(u' '));
        }
    }
};

// An empty key means that the document itself is the array. Bytes that are no JSON, a missing key
// or a value of another type all give an empty array, so the parsers behind this function see a
// valid list even then.
QJsonArray arrayOf(const QByteArray &body, const QString &key)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return key.isEmpty() ? document.array() : document.object().value(key).toArray();
}

// The first issue of the detailed search answer, whose fields hold comments, attachments,
// work logs and people.
QJsonObject detailedIssue(const QByteArray &answer)
{
    return QJsonDocument::fromJson(answer).object().value(u"issues"_s).toArray().first().toObject();
}

// A JSON document needs an array or an object at its root. A value that is neither, such as a
// missing field, comes out as "{}".
QByteArray bytes(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

TEST_F(BrokenRecordedAnswers, SearchAnswersAreImportedWholeOrNotAtAll)
{
    // Reporting each answer as refused makes feed() check for leftover changes after successful
    // imports too: those have saved their work already, so nothing may be pending in either case.
    const auto import = [](const QByteArray &body, ManagedObjectContext &worker) {
        (void)importSearchAnswer(body, worker); // saves what it imports
        return Outcome::refused;
    };
    feed(u"detailed search"_s, recorded(u"import/search_detailed.json"_s), import);
    feed(u"search"_s, recorded(u"accounts/mock/search.json"_s), import);
    const QJsonObject issue = QJsonDocument::fromJson(recorded(u"operations/search_issue.json"_s)).object();
    // The same issue stands twice in one answer, so the check for shared ids also covers a
    // duplicate within a page.
    feed(u"an issue's search"_s, bytes(QJsonObject { { u"issues"_s, QJsonArray { issue, issue } } }), import);
}

TEST_F(BrokenRecordedAnswers, PartsOfAnIssueAreReadOrRefused)
{
    // These parsers may stop halfway with objects already made, so a failure is not required to
    // leave the context without changes.
    const auto outcome = [](bool ok) { return ok ? Outcome::stored : Outcome::refusedWithChanges; };
    const QJsonObject issue = detailedIssue(recorded(u"import/search_detailed.json"_s));
    const QJsonObject fields = issue.value(u"fields"_s).toObject();
    feed(u"comments"_s, bytes(fields.value(u"comment"_s)), [&](const QByteArray &body, ManagedObjectContext &worker) {
        const QJsonArray comments = arrayOf(body, u"comments"_s);
        return outcome(ZuvoComment::parseJSON(comments, comments, worker).ok());
    });
    feed(u"attachments"_s, bytes(fields.value(u"attachment"_s)), [&](const QByteArray &body, ManagedObjectContext &worker) {
        // The attachments are a bare array, hence the empty key; comments and work logs sit in an
        // object under a name.
        return outcome(Attachment::parseJSON(arrayOf(body, QString()), worker).ok());
    });
    feed(u"work logs"_s, bytes(fields.value(u"worklog"_s)), [&](const QByteArray &body, ManagedObjectContext &worker) {
        return outcome(Worklog::parseJSON(arrayOf(body, u"worklogs"_s), worker).ok());
    });
    // The transitions are a member of the issue itself, not of its fields, and are wrapped in an
    // object so that arrayOf() finds them by name again.
    feed(u"transitions"_s, bytes(QJsonObject { { u"transitions"_s, issue.value(u"transitions"_s) } }),
        [&](const QByteArray &body, ManagedObjectContext &worker) {
            // The owner is fetched anew for each mutation, because the rollback after a refused
            // answer may have taken back the one made before.
            Issue *owner = Issue::findOrCreate(1, worker).value();
            return outcome(IssueTransition::parseTransitionsForIssue(arrayOf(body, u"transitions"_s), owner, worker).ok());
        });
    feed(u"a person"_s, bytes(fields.value(u"assignee"_s)), [&](const QByteArray &body, ManagedObjectContext &worker) {
        // The detail view's reader takes a list of people, so the broken person is put in
        // brackets. Its rows are dropped: this part shows only that reading ends without a crash
        // for both account types.
        for (const auto type : { AccountType::cloud, AccountType::server })
            (void)IssueDetailInteractor::userRows("[" + body + "]", type, true);
        return outcome(User::parseJSON(QJsonDocument::fromJson(body).object(), worker).ok());
    });
    feed(u"sprints"_s, recorded(u"operations/sprints.json"_s), [&](const QByteArray &body, ManagedObjectContext &worker) {
        return outcome(Sprint::parseJSON(arrayOf(body, u"values"_s), worker).ok());
    });
    feed(u"statuses"_s, recorded(u"model/statuses.json"_s), [&](const QByteArray &body, ManagedObjectContext &worker) {
        return outcome(Status::parseJSON(arrayOf(body, QString()), worker).ok());
    });
}

TEST_F(BrokenRecordedAnswers, CreateMetadataAndPermissionsAreImportedWholeOrNotAtAll)
{
    // The callback never asks to cancel, so an import ends by its answer alone. Unlike the parsers
    // of the test above, an import that returns an error must leave no changes; after a success
    // the saving is left to feed().
    const auto createMeta = [](const QByteArray &body, ManagedObjectContext &worker) {
        bool cancelled = false;
        const auto error = ProjectImports::importCreateMeta(body, worker, [] { return false; }, cancelled);
        return error ? Outcome::refused : Outcome::stored;
    };
    feed(u"create metadata"_s, recorded(u"model/createmeta.json"_s), createMeta);
    feed(u"create metadata (2)"_s, recorded(u"modules/createissue_createmeta.json"_s), createMeta);
    feed(u"permissions"_s, recorded(u"model/mypermissions.json"_s), [](const QByteArray &body, ManagedObjectContext &worker) {
        bool cancelled = false;
        const auto error = ProjectImports::replacePermissions(body, 10000, worker, [] { return false; }, cancelled);
        return error ? Outcome::refused : Outcome::stored;
    });
}

// Answers of the forms the site gives them (suggestions of the field editors, a page of
// cloud events), broken the same way.
TEST_F(BrokenRecordedAnswers, SuggestionsAndEventsAreReadOrRefused)
{
    using Reply = CustomFieldInputAutocompleteReply;
    // One well-formed answer per format, with optional members left out of some entries (the
    // second user has no "name", the second label no "html"), so the mutations start from uneven
    // lists.
    const QList<std::pair<Reply::Format, QByteArray>> suggestions = {
        { Reply::Format::users, R"([{"name": "ann", "key": "JIRAUSER1", "accountId": "5b10a2844c20165700ede21g",
            "displayName": "Ann Lee", "avatarUrls": {"48x48": "https://jira.example.com/secure/useravatar?avatarId=1"}},
            {"key": "JIRAUSER2", "displayName": "Bob Stone"}])" },
        { Reply::Format::labels, R"({"token": "", "suggestions": [{"label": "ux", "html": "<b>u</b>x"}, {"label": "desktop"}]})" },
        { Reply::Format::issuePicker, R"({"sections": [{"label": "Current Search", "id": "cs", "issues": [
            {"key": "ZUV-1", "keyHtml": "ZUV-1", "summaryText": "Fix a, b", "img": "/images/icons/issuetypes/task.png", "id": 10001}]},
            {"label": "History Search", "id": "hs", "issues": [{"key": "ZUV-9", "summaryText": "Old"}]}]})" },
        { Reply::Format::sprintPicker, R"({"suggestions": [{"name": "Sprint 1", "id": 12, "stateKey": "ACTIVE"}],
            "allMatches": [{"name": "Sprint 0", "id": 11}]})" },
        { Reply::Format::epicPicker, R"({"epicLists": [{"listDescriptor": "Epics", "epicNames": [
            {"key": "ZUV-3", "name": "Offline mode", "isDone": false}]}], "total": 1})" },
    };
    for (const auto &[format, body] : suggestions) {
        // This reader leaves the context alone, so refused is the fitting outcome and there is
        // nothing to save. The format's number in the name tells the cases apart in the trace.
        feed(u"suggestions %1"_s.arg(int(format)), body, [format](const QByteArray &broken, ManagedObjectContext &) {
            for (const auto type : { AccountType::cloud, AccountType::server })
                (void)Reply::read(format, broken, type, u"https://jira.example.com"_s);
            return Outcome::refused;
        });
    }
    // The second event lacks the group, icon, object type and description of the first, so short
    // entries are read as well as full ones.
    const QByteArray events = R"({"isLast": false, "maxResults": 2, "startAt": 0, "values": [
        {"id": 71, "read": false, "group": "ZUV-1", "icon": "https://jira.example.com/a.png", "issueKey": "ZUV-1",
         "objectId": "10001", "objectType": "issue", "timestamp": "2026-12-01T10:00:00.000+0000",
         "title": "Ann Lee commented", "description": "<p>Looks good</p>", "type": "comment"},
        {"id": 72, "read": true, "issueKey": "ZUV-2", "objectId": "10002", "timestamp": "2026-12-01T11:00:00.000+0000",
         "title": "Bob Stone assigned", "type": "assigned"}]})";
    feed(u"cloud events"_s, events, [](const QByteArray &body, ManagedObjectContext &worker) {
        return Event::parseJSON(arrayOf(body, u"values"_s), worker).ok() ? Outcome::stored : Outcome::refusedWithChanges;
    });
}

// Byte-level breakage of an answer: cut, a span dropped or doubled, bytes replaced.
QByteArray brokenBytes(const QByteArray &feed, quint64 seed, int index, QString *what)
{
    // Seed and index give one starting number: seed 2 and index 5 make 2000011, and neighbouring
    // seeds overlap only from index 1000003 on. The raw generator is used without a distribution,
    // as the standard fixes its numbers but leaves those of distributions to the library.
    std::mt19937_64 random(seed * 1000003u + quint64(index));
    // The feed must not be empty, or this would divide by zero. The position lies within the feed
    // and the length below runs from 1 to 200.
    const qsizetype at = qsizetype(random() % quint64(feed.size()));
    const qsizetype length = qsizetype(random() % 200) + 1;
    switch (random() % 4) {
    case 0:
        *what = QStringLiteral("cut at %1").arg(at);
        return feed.left(at);
    case 1:
        *what = QStringLiteral("%1 bytes dropped at %2").arg(length).arg(at);
        // With at 10 and length 5, bytes 10 to 14 go. A span reaching past the end makes this a
        // plain cut, since mid() then returns nothing.
        return feed.left(at) + feed.mid(at + length);
    case 2:
        *what = QStringLiteral("%1 bytes doubled at %2").arg(length).arg(at);
        // With at 10 and length 5, the first 15 bytes are followed by everything from byte 10 on,
        // so bytes 10 to 14 stand there twice.
        return feed.left(at + length) + feed.mid(at);
    default: {
        QByteArray broken = feed;
        // Changes every seventh byte of the span: at 10 with length 20 these are bytes 10, 17 and
        // 24. The size stays the same.
        for (qsizetype i = at; i < qMin(feed.size(), at + length); i += 7)
            broken[i] = char(random() % 256);
        *what = QStringLiteral("bytes replaced from %1").arg(at);
        return broken;
    }
    }
}

TEST_F(BrokenRecordedAnswers, ActivityFeedsAreReadOrRefused)
{
    for (const QString &name : { u"conversion/activity-feed.xml"_s, u"events/server-feed.xml"_s }) {
        const QByteArray feed = recorded(name);
        // brokenBytes() needs at least one byte, and a missing fixture reads as empty.
        ASSERT_FALSE(feed.isEmpty());
        for (int index = 0; index < perAnswer() * 4; ++index) {
            QString what;
            const QByteArray broken = brokenBytes(feed, seed(), index, &what);
            SCOPED_TRACE(qPrintable(name + u": "_s + what));
            // A new parser for each feed, so nothing carries over from the last one. The result is
            // dropped, as any verdict will do so long as parsing returns.
            XMLActivityParser parser;
            (void)parser.parse(broken);
        }
    }
}

// A board's sync reads a search page by its bytes, leaving the issues it knows unchanged
// unread: broken bytes are refused or read as a whole document reads them, issue for issue.
TEST_F(BrokenRecordedAnswers, SearchPagesReadByTheirBytesAgreeWithTheirDocument)
{
    // The recorded page as the site wrote it, and a page of two issues laid out with indents.
    QJsonObject issue = QJsonDocument::fromJson(recorded(u"operations/search_issue.json"_s)).object();
    // Two issues that differ only in their id, which insert() overwrites on each pass.
    QJsonArray two;
    for (const char *id : { "10001", "10002" }) {
        issue.insert(u"id"_s, QString::fromLatin1(id));
        two.append(issue);
    }
    // toJson() indents by default, so the spaces and line breaks between members are part of what
    // the byte reader has to get through.
    const QByteArray indented = QJsonDocument(QJsonObject { { u"startAt"_s, 0 }, { u"issues"_s, two } }).toJson();
    for (const QByteArray &answer : { recorded(u"import/search_detailed.json"_s), indented }) {
        const auto healthy = IssueSearchPage::read(answer, nullptr);
        ASSERT_TRUE(healthy);
        IssueSearchPage::KnownDigests none;
        // With an empty set of digests no issue is known, yet the page comes back with a hash for
        // each, from which the known digests are built below.
        const auto hashed = IssueSearchPage::read(answer, &none);
        ASSERT_TRUE(hashed && hashed->answerHashes.size() == healthy->issues.size());
        IssueSearchPage::KnownDigests known;
        // A digest covers the sprint and rank keys besides the issue's hash, so the page's own
        // keys are used; others would give digests that do not match.
        known.rankKey = hashed->rankCustomFieldKey();
        for (qsizetype i = 0; i < healthy->issues.size(); ++i)
            known.byId.insert(healthy->issues.at(i).toObject().value(u"id"_s).toString().toLongLong(),
                IssueAnswerDigests::digest(hashed->answerHashes.at(i), hashed->sprintKey, known.rankKey));
        // Ids that repeat, or that do not read as numbers and become 0, would fall together in the
        // map and make it smaller than the page.
        ASSERT_EQ(known.byId.size(), healthy->issues.size());
        const auto unchanged = IssueSearchPage::read(answer, &known);
        // Without this the comparison below could pass with both readers parsing everything, and
        // the shortcut would go untested.
        ASSERT_TRUE(unchanged && unchanged->isUnparsed(0)) << "the known issues are left unread";
        for (int index = 0; index < perAnswer() * 10; ++index) {
            QString what;
            const QByteArray broken = brokenBytes(answer, seed(), index, &what);
            SCOPED_TRACE(qPrintable(what));
            const auto whole = IssueSearchPage::read(broken, nullptr);
            const auto byBytes = IssueSearchPage::read(broken, &known);
            // Both readers must agree on whether the page can be read at all, before their issues
            // are compared.
            ASSERT_EQ(whole.has_value(), byBytes.has_value());
            if (!whole)
                continue;
            ASSERT_EQ(whole->issues.size(), byBytes->issues.size());
            // issue(i) gives the object also where the page left it unparsed, so an issue passed
            // over by its digest is compared in full.
            for (qsizetype i = 0; i < whole->issues.size(); ++i)
                EXPECT_EQ(byBytes->issue(i), whole->issues.at(i).toObject()) << "issue " << i;
        }
    }
}

} // namespace
