/*
 * Checks what the issue detail shows without building its real widgets: page markup, dates, file
 * names, row order and parsed answers. Tests that need stored objects insert them into the
 * fixture's context, hand them to a view model, a static helper or the presenter, and compare what
 * comes back. The setters are not followed by a save here, so results are read from the same
 * objects in memory. Expected lists are written in a different order than the input, so that a
 * result merely echoing the input fails. The last test alone also sends answers through the
 * recording client.
 */
#include "IssueDetailTestSupport.h"

#include "Model/Attachment.h"
#include "Model/IssueLink.h"
#include "Model/IssueLinkType.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"
#include "Modules/IssueDetail/IssueDetailAttachmentsTableCellViewModel.h"
#include "Modules/IssueDetail/IssueDetailInteractor.h"
#include "Modules/IssueDetail/IssueDetailPage.h"
#include "Modules/IssueDetail/IssueDetailRelatedIssues.h"
#include "Modules/IssueDetail/IssueDetailRemoteDataManager.h"
#include "Modules/IssueDetail/IssueDetailTimeTrackingTableCellViewModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Services/AttachmentFiles.h"
#include "UI/TimeTrackingBarView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Makes an object through the entity description of T. The cast is unchecked and holds because the
// description asked for is T's own. The context makes the object, so tests do not delete the
// pointer.
template <class T>
T *insert(ManagedObjectContext &context)
{
    return static_cast<T *>(context.insertNewObject(T::entityDescription()));
}

} // namespace

// The comment's author is site data and must end up as text, while the body is HTML the site has
// rendered and keeps its tags. The test checks the markup first and then what a text document
// makes of it.
TEST_F(IssueDetailTest, ACommentPageKeepsAHostileNameAndAddressInert)
{
    auto *author = insert<User>(main());
    // The name carries three traps at once: a tag, the template's own word COMMENT_DATE and double
    // quotes, which could end an attribute early.
    author->setDisplayName(u"<script>alert(1)</script> COMMENT_DATE \"Eve\""_s);
    author->setAvatarUrl(u"javascript:alert(1)"_s);
    auto *comment = insert<ZuvoComment>(main());
    comment->setAuthor(author);
    comment->setCreatedAt(u"2026-12-02T11:23:00.000+0000"_s);
    comment->setBody(u"<p>Fine <b>work</b></p>"_s);

    // The reference day is passed in instead of read from the clock, so the block does not depend
    // on the day the test runs.
    const QString block = IssueDetailPage::commentBlock(comment, QDate(2026, 12, 20));
    EXPECT_FALSE(block.contains(u"<script>"_s));
    EXPECT_TRUE(block.contains(u"&lt;script&gt;"_s));
    // The name's own text is not read as a placeholder: one pass over the template.
    EXPECT_TRUE(block.contains(u"COMMENT_DATE &quot;Eve&quot;"_s));
    EXPECT_FALSE(block.contains(u"javascript"_s));
    EXPECT_TRUE(block.contains(u"<b>work</b>"_s)) << "the site's rendering is kept";

    // Parsing the page back shows the escaping is done exactly once: escaped twice, the plain text
    // would read &lt;script&gt; instead of <script>.
    QTextDocument document;
    document.setHtml(IssueDetailPage::page(block));
    EXPECT_TRUE(document.toPlainText().contains(u"<script>alert(1)</script>"_s)) << "shown as text";
}

TEST_F(IssueDetailTest, CommentDatesAndPageAddresses)
{
    // A comment without a creation date gives an empty text, and one that cannot be parsed is
    // shown as it came, so an odd site format still tells the reader something.
    struct Row
    {
        std::optional<QString> createdAt;
        QString shown;
    };
    const QList<Row> rows = {
        { std::nullopt, QString() },
        { u"not a date"_s, u"not a date"_s },
    };
    for (const Row &row : rows)
        EXPECT_EQ(IssueDetailPage::commentDateText(row.createdAt, QDate(2026, 12, 20)), row.shown);
    // Only non-emptiness is checked for a real date, because its wording can vary with locale and
    // time zone.
    EXPECT_FALSE(IssueDetailPage::commentDateText(u"2026-12-02T11:23:00.000+0000"_s, QDate(2026, 12, 20)).isEmpty());
    EXPECT_EQ(IssueDetailPage::baseURL(u"jira.example.com"_s), QUrl(u"https://jira.example.com"_s));
    // Without a host, or with one that makes no valid address, there is no base URL at all, rather
    // than a URL built from half an address.
    EXPECT_FALSE(IssueDetailPage::baseURL(std::nullopt));
    EXPECT_FALSE(IssueDetailPage::baseURL(u"bad host/with space"_s));
    // The value goes into an HTML attribute, so & becomes &amp;. A file: address yields an empty
    // string, which keeps local paths out of the page.
    EXPECT_EQ(IssueDetailPage::webAddressAttribute(u"https://x.example/a?b=1&c=2"_s), u"https://x.example/a?b=1&amp;c=2"_s);
    EXPECT_TRUE(IssueDetailPage::webAddressAttribute(u"file:///etc/passwd"_s).isEmpty());
}

TEST_F(IssueDetailTest, AttachmentsShowHighestIdFirstAndKeepTheirCopiesApart)
{
    QList<Attachment *> attachments;
    // Ids 7 and 12 share a file name, to test the separate copies, and the ids are neither rising
    // nor falling, to test the sort.
    for (const auto &[id, name, mime] : { std::tuple(7, "notes.txt", "text/plain"), std::tuple(12, "notes.txt", "text/plain"),
             std::tuple(9, "shot.PNG", "IMAGE/PNG"), std::tuple(3, "clip.mp4", "video/mp4") }) {
        auto *attachment = insert<Attachment>(main());
        attachment->setId(id);
        attachment->setFilename(QString::fromLatin1(name));
        attachment->setMimeType(QString::fromLatin1(mime));
        attachment->setContent(u"https://jira.example.com/secure/attachment/%1/x"_s.arg(id));
        attachments.append(attachment);
    }
    // The count of running uploads is passed as -3 to reach the lower bound: the model has to turn
    // it into 0.
    const IssueDetailAttachmentsTableCellViewModel model(attachments, -3, nullptr);
    EXPECT_EQ(model.numberOfFileBeingUploaded, 0) << "never below 0";
    QList<qint64> ids;
    for (const AttachmentTableCellViewModel &tile : model.attachmentTableCellViewModels)
        ids.append(tile.attachmentId);
    EXPECT_EQ(ids, QList<qint64>({ 12, 9, 7, 3 }));
    // The index is the position after sorting: id 9 was given third and is at index 1, behind id
    // 12.
    EXPECT_EQ(model.attachmentTableCellViewModels.at(1).index, 1);
    // Kinds by MIME type, as the site wrote it.
    EXPECT_EQ(model.attachmentTableCellViewModels.at(1).iconName(), u"file-icon"_s);
    EXPECT_EQ(model.attachmentTableCellViewModels.at(3).iconName(), u"video-icon"_s);

    // Two files of one name have two copies, each in its attachment's folder.
    const auto first = model.attachmentTableCellViewModels.at(0).localFilePath(u"/cache"_s);
    const auto second = model.attachmentTableCellViewModels.at(2).localFilePath(u"/cache"_s);
    EXPECT_EQ(first, u"/cache/Attachments/12/notes.txt"_s);
    EXPECT_EQ(second, u"/cache/Attachments/7/notes.txt"_s);
}

TEST_F(IssueDetailTest, AttachmentNamesAreMadeSafePathComponents)
{
    // Each pair is a name from the site and the single path component it becomes. Separators, the
    // colon and the control character turn into underscores and leading dots go, so ../../.bashrc
    // becomes _.._.bashrc. A name with nothing usable left, such as two dots or blanks, becomes
    // "attachment".
    const QList<std::pair<QString, QString>> rows = {
        { u"report.pdf"_s, u"report.pdf"_s },
        { u"../../.bashrc"_s, u"_.._.bashrc"_s },
        { u"/etc/passwd"_s, u"_etc_passwd"_s },
        { u".."_s, u"attachment"_s },
        { u"a\\b:c\u0007.txt"_s, u"a_b_c_.txt"_s },
        { u"   "_s, u"attachment"_s },
    };
    for (const auto &[name, safe] : rows) {
        EXPECT_EQ(AttachmentFiles::safeFileName(name), safe) << name.toStdString();
        EXPECT_FALSE(AttachmentFiles::safeFileName(name).contains(u'/'));
    }
    EXPECT_FALSE(AttachmentFiles::localFilePath(5, QString()));
}

// A file system takes at most 255 bytes in a name: a long name is cut to that many bytes of
// UTF-8, between two characters, keeping its extension, so that its copy can be written.
TEST_F(IssueDetailTest, LongAttachmentNamesAreCutToWhatAFileNameHolds)
{
    // The sign and its tone take 4 bytes of UTF-8 each, so 8 bytes, or 4 UTF-16 units, have to
    // stay together.
    const QString thumbsUp = u"\U0001F44D\U0001F3FD"_s; // one character: a sign and its skin tone
    struct Case
    {
        const char *name;
        QString fileName;
        QString extension; // what the safe name ends with
    };
    // The wide characters do not all divide the room evenly, which tests rounding down. For the
    // thumbs, 255 - 4 bytes of extension leaves 251, room for 31 signs of 8 bytes: 248 + 4 = 252
    // bytes. In the two last cases the part after the dot is itself too long to keep, so the cut
    // falls inside it.
    const Case cases[] = {
        { "two-byte letters", QString(300, u'\u00E9') + u".txt"_s, u".txt"_s },
        { "three-byte letters", QString(300, u'\u6F22'), QString(u'\u6F22') },
        { "letters with a combining accent", QString(u"e\u0301"_s).repeated(150) + u".md"_s, u"e\u0301.md"_s },
        { "surrogate pairs", thumbsUp.repeated(100) + u".png"_s, thumbsUp + u".png"_s },
        { "a long extension is cut as part of the name", u"notes."_s + QString(300, u'x'), u"xxx"_s },
        { "a long extension of wide letters", u"a."_s + QString(200, u'\u00E9'), QString(u'\u00E9') },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString safe = AttachmentFiles::safeFileName(c.fileName);
        EXPECT_LE(safe.toUtf8().size(), 255);
        // The lower bound catches a cut that throws away far too much. Rounding down loses at most
        // 7 bytes here, as the largest character has 8.
        EXPECT_GT(safe.toUtf8().size(), 240) << "no more is cut than needed";
        EXPECT_TRUE(safe.endsWith(c.extension)) << safe.right(12).toStdString();
        // A lone half of a surrogate pair does not survive the trip through UTF-8, so a cut inside
        // a pair makes the two strings differ. A cut between sign and tone does survive it and is
        // caught by the ending checked above.
        EXPECT_EQ(QString::fromUtf8(safe.toUtf8()), safe) << "no character is split";
        const auto path = AttachmentFiles::localFilePath(7, c.fileName, dir.path());
        ASSERT_TRUE(path);
        // The path's folder has to exist first, since QFile creates the file but not its
        // directories. Opening it then asks the real file system whether the name fits.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(*path).absolutePath()));
        QFile file(*path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        file.remove();
    }
    // One-byte letters fill the limit exactly: 251 + 4 bytes of ".pdf" = 255. With two-byte
    // letters below, 251 / 2 gives 125, so the name is 250 + 4 = 254 bytes and one byte stays
    // unused.
    EXPECT_EQ(AttachmentFiles::safeFileName(QString(255, u'a') + u".pdf"_s), QString(251, u'a') + u".pdf"_s);
    const QString cut = AttachmentFiles::safeFileName(QString(300, u'\u00E9') + u".txt"_s);
    EXPECT_EQ(cut, QString(125, u'\u00E9') + u".txt"_s) << "the start of the name, then its extension";
}

TEST_F(IssueDetailTest, WorklogsGoOldestFirstWithUndatedOnesLast)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Ids and dates run in different orders, and the undated logs 1 and 4 stand apart, so sorting
    // by id alone or keeping the input order would fail.
    const QList<std::pair<qint64, QDateTime>> logs = {
        { 1, QDateTime() }, { 2, now.addDays(3) }, { 3, now.addDays(-2) }, { 4, QDateTime() }, { 5, now.addDays(-5) } };
    for (const auto &[id, created] : logs) {
        auto *worklog = insert<Worklog>(main());
        worklog->setId(id);
        worklog->setCreated(created);
        worklog->setIssue(issue);
    }
    const IssueDetailTimeTrackingTableCellViewModel model(issue, true);
    QList<qint64> order;
    for (const Worklog *worklog : model.worklogs)
        order.append(worklog->id());
    // Past, then the future-dated one, then the undated ones by id.
    EXPECT_EQ(order, QList<qint64>({ 5, 3, 2, 1, 4 }));
}

// Within the estimate the fraction is spent / estimate; beyond it, estimate / spent.
TEST_F(IssueDetailTest, TheTimeBarComparesTheTimeSpentWithTheEstimate)
{
    using Status = TimeTrackingBarView::Status;
    struct Row
    {
        qint64 estimate;
        qint64 spent;
        Status status;
        qreal fraction;
    };
    // 1800 / 3600 gives 0.5, and equal times still count as on time. With 5400 spent on 3600 the
    // fraction is 3600 / 5400 = 2/3. No time spent on a real estimate gives 0.001 instead of 0,
    // while a zero estimate gives 0 whether or not time was spent.
    const QList<Row> rows = {
        { 3600, 1800, Status::onTime, 0.5 },
        { 3600, 0, Status::onTime, 0.001 },
        { 3600, 3600, Status::onTime, 1 },
        { 0, 0, Status::onTime, 0 },
        { 3600, 5400, Status::overtime, 2.0 / 3.0 },
        { 0, 600, Status::overtime, 0 },
    };
    for (const Row &row : rows) {
        const auto progress = TimeTrackingBarView::progress(row.estimate, row.spent);
        EXPECT_EQ(progress.status, row.status) << row.estimate << " " << row.spent;
        EXPECT_NEAR(progress.fraction, row.fraction, 1e-9) << row.estimate << " " << row.spent;
    }
}

TEST_F(IssueDetailTest, LinksAreGroupedUnderTheWordingSeenFromTheIssue)
{
    Issue *issue = makeIssue(u"ABC-1"_s, 1);
    Issue *blocked = makeIssue(u"ABC-10"_s, 10);
    Issue *blocker = makeIssue(u"ABC-9"_s, 9);
    Issue *related = makeIssue(u"ABC-2"_s, 2);
    auto *blocks = insert<IssueLinkType>(main());
    blocks->setOutward(u"blocks"_s);
    blocks->setInward(u"is blocked by"_s);
    // Direction decides the wording: an issue that is the link's source reads the outward text,
    // one that is its destination the inward text.
    const auto link = [&](Issue *source, Issue *destination, IssueLinkType *type) {
        auto *made = insert<IssueLink>(main());
        made->setSource(source);
        made->setDestination(destination);
        made->setType(type);
    };
    link(issue, blocked, blocks);
    link(blocker, issue, blocks);
    link(issue, related, nullptr);
    const auto groups = IssueDetailRelatedIssues::linkGroups(issue);
    // The link without a type forms a group of its own with an empty title, placed first. ASSERT
    // stops the test here, because the lines below index three groups.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).title, QString());
    EXPECT_EQ(groups.at(0).issues, QList<Issue *>({ related }));
    EXPECT_EQ(groups.at(1).title, u"blocks"_s);
    EXPECT_EQ(groups.at(1).issues, QList<Issue *>({ blocked }));
    EXPECT_EQ(groups.at(2).title, u"is blocked by"_s);
    EXPECT_EQ(groups.at(2).issues, QList<Issue *>({ blocker }));
}

TEST_F(IssueDetailTest, SubtasksGoByStatusThenKeyAndTheOneBeingCreatedIsLeftOut)
{
    Issue *parent = makeIssue(u"ABC-1"_s, 1);
    // These statuses carry only an id, which is what the rows are sorted by.
    const auto status = [&](qint64 id) {
        auto *made = insert<Status>(main());
        made->setId(id);
        return made;
    };
    Status *three = status(3);
    Status *one = status(1);
    // A subtask without a status sorts before status 1. ABC-9 is created before ABC-2 and gets the
    // lower id, so only sorting by key puts ABC-2 first. ABC-12 would also be among those without
    // a status, but it is still being created.
    const QList<std::tuple<const char *, Status *, bool>> subtasks = { { "ABC-10", three, false }, { "ABC-9", one, false },
        { "ABC-11", nullptr, false }, { "ABC-2", one, false }, { "ABC-12", nullptr, true } };
    qint64 id = 100;
    for (const auto &[key, state, creating] : subtasks) {
        Issue *subtask = makeIssue(QString::fromLatin1(key), ++id);
        subtask->setStatus(state);
        subtask->setIsBeingCreated(creating);
        subtask->setParent(parent);
    }
    QStringList keys;
    for (const Issue *subtask : IssueDetailRelatedIssues::subtasks(parent))
        keys.append(subtask->key());
    EXPECT_EQ(keys, QStringList({ u"ABC-11"_s, u"ABC-2"_s, u"ABC-9"_s, u"ABC-10"_s }));
}

TEST_F(IssueDetailTest, TransitionRowsGoByIdUnderTheirTargetStatus)
{
    Issue *issue = makeIssue(u"ABC-1"_s, 1);
    presenter->setIssue(issue);
    const QList<IssueDetailUserRow> rows = presenter->makeTransitionItems();
    // The fixture's transitions are 11, 31 and 41. A row carries the transition's id as its
    // object, the target status as its name and its position, counted from 0, as its order.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).object.toLongLong(), 11);
    EXPECT_EQ(rows.at(0).name, u"In Progress"_s);
    EXPECT_EQ(rows.at(2).object.toLongLong(), 41);
    EXPECT_EQ(rows.at(2).order, 2);
}

TEST_F(IssueDetailTest, RowsFollowTheIssueAndTheTimeTrackingSetting)
{
    using T = IssueDetailCellType;
    Issue *issue = makeIssue(u"ABC-1"_s, 1);
    Issue *subtask = makeIssue(u"ABC-2"_s, 2);
    subtask->setIsSubtask(true);
    subtask->setParent(issue);
    presenter->setIssue(issue);
    EXPECT_EQ(presenter->cellTypes(), QList<T>({ T::summary, T::toolbar, T::description, T::comments, T::typeComment,
                                          T::attachments, T::subtasks, T::details }));
    // The setting adds the time tracking row, and the switch to a subtask replaces the subtasks
    // row by the parent row. The rows are compared only after setIssue is called again.
    Settings::standard().setBool(UserDefaultKeys::timeTrackingEnabled, true);
    presenter->setIssue(subtask);
    EXPECT_EQ(presenter->cellTypes(), QList<T>({ T::summary, T::toolbar, T::description, T::comments, T::typeComment,
                                          T::timeTracking, T::attachments, T::parent, T::details }));
    // The settings object is shared with other tests, so the key is taken out again. The checks
    // above are EXPECTs, which do not return early, so this line is reached even when one fails.
    Settings::standard().remove(UserDefaultKeys::timeTrackingEnabled);
}

TEST_F(IssueDetailTest, UserRowsAndTransitionErrorsFromAnswers)
{
    // Dana has an account id and a name, Kai only a key, so the same answer gives different rows
    // for the two account types.
    const QByteArray users = R"({"users":[{"accountId":"a1","name":"dana","displayName":"Dana","avatarUrls":{"48x48":"https://x/a.png"}},{"key":"k2","displayName":"Kai"}]})";
    // The cloud list is Dana and the unassigned row, whose object is "-1". The server list keeps
    // Kai too, identified by the key as there is no name, and its unassigned row has an empty
    // object.
    const auto cloud = IssueDetailInteractor::userRows(users, AccountType::cloud, true);
    ASSERT_TRUE(cloud);
    ASSERT_EQ(cloud->size(), 2) << "a cloud user without an account id is left out";
    EXPECT_EQ(cloud->at(0).object.toString(), u"a1"_s);
    EXPECT_EQ(cloud->at(0).iconUrl, u"https://x/a.png"_s);
    EXPECT_EQ(cloud->at(1).object.toString(), u"-1"_s);
    const auto server = IssueDetailInteractor::userRows(users, AccountType::server, true);
    ASSERT_EQ(server->size(), 3);
    EXPECT_EQ(server->at(1).object.toString(), u"k2"_s);
    EXPECT_EQ(server->at(2).object.toString(), QString()) << "a server's unassigned row";
    // An answer that is not JSON gives no value, which a caller can tell from an empty list.
    EXPECT_FALSE(IssueDetailInteractor::userRows("not json", AccountType::cloud, false));

    EXPECT_FALSE(IssueDetailInteractor::transitionErrors(QByteArray()));
    // An empty message list counts as no error, so no blank message is shown. Several messages are
    // joined by line breaks, and field errors are written as "field : text".
    EXPECT_FALSE(IssueDetailInteractor::transitionErrors(R"({"errorMessages":[]})"));
    EXPECT_EQ(IssueDetailInteractor::transitionErrors(R"({"errorMessages":["One","Two"]})"), u"One\nTwo"_s);
    EXPECT_EQ(IssueDetailInteractor::transitionErrors(R"({"errors":{"resolution":"Needed"}})"), u"resolution : Needed"_s);
    EXPECT_EQ(IssueDetailRemoteDataManager::issueQuery(u"ABC-12"_s), u"key = \"ABC-12\""_s);
    // The quote in the key is escaped and so stays inside the quoted string. Unescaped, it would
    // end the string and turn the rest into part of the query.
    EXPECT_EQ(IssueDetailRemoteDataManager::issueQuery(u"A\" OR 1=1"_s), u"key = \"A\\\" OR 1=1\""_s);
}

TEST_F(IssueDetailTest, ANoContentAnswerIsASuccessAndNoAnswerAtAllIsEmpty)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    presenter->setIssue(issue);
    // The fields are body, status and error. Both answers lack a body and an error, so the status
    // alone tells them apart: 204 is a success, 0 means nothing was received.
    client->answer(u"flagIssues"_s, { std::nullopt, 204, std::nullopt });
    client->answer(u"addComment"_s, { std::nullopt, 0, std::nullopt });
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->toggleFlag();
    presenter->addComment(u"Hello"_s);
    // The issue fetched again after the flag is held back: the site's copy does not know the
    // flag, and the test looks at the flag as the answer left it.
    client->setHolding(true);
    ASSERT_TRUE(waitFor([&] { return !viewController.errors.isEmpty(); }));
    // Exactly one error proves that the flag's answer raised none. ASSERT also guards first()
    // below against an empty list.
    ASSERT_EQ(viewController.errors.size(), 1);
    EXPECT_EQ(viewController.errors.first().kind(), ZuvoDataKitError::Kind::Empty) << "the comment, not the flag";
    EXPECT_TRUE(issue->isFlagged());
}
