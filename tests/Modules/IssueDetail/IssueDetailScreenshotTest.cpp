/*
 * Fills a store with an issue that has something in each row, shows the issue detail for it in a
 * widget, and saves pictures while checking layout, visibility and contrast. SetUp() makes the
 * module with reachability off, fullIssue() fills and saves the main context, and shoot() hands an
 * issue to the presenter, runs the event loop and grabs the view. Tests that compare widgets with
 * the picture keep the controller that shoot() passes to its callback. The last test instead
 * stores damaged search answers through the worker context while the view is on screen.
 */
#include "AnswerMutations.h"
#include "IssueDetailTestSupport.h"
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"
#include "ContrastRatio.h"
#include "ScreenshotGallery.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/Views/IssueCardInlineView.h"
#include "Model/Attachment.h"
#include "Model/IssueLink.h"
#include "Model/IssueLinkType.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "Model/StatusCategory.h"
#include "Model/User.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"
#include "Modules/IssueDetail/Views/Description/IssueDetailDescriptionTableCellView.h"
#include "Modules/IssueDetail/Views/IssueDetailView.h"
#include "Modules/IssueDetail/Views/IssueDetailViewController.h"
#include "Modules/IssueDetail/Views/IssueDetailWireframe.h"
#include "Modules/IssueDetail/Views/Subtasks/IssueDetailRelatedIssuesCellView.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/SearchAnswerImport.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Mixes headings, inline styles, a link, both kinds of list, preformatted text and a table, so
// that one picture covers them all.
const char *description = R"(<h2>What goes wrong</h2>
<p>After a <b>password change</b> the desktop client keeps sending the old session cookie, and every request is refused with <code>401</code>. See <a href="https://demo.zuvo.invalid/browse/SUP-3">SUP-3</a> for the board side.</p>
<ul><li>Sign in with a <i>cookie</i> account</li><li>Change the password on the site</li><li>Refresh a board</li></ul>
<h3>Steps tried</h3>
<ol><li>Clearing the keychain entry</li><li>Signing out and in again</li></ol>
<pre>GET /rest/api/2/myself
HTTP/1.1 401 Unauthorized</pre>
<table border="1" cellpadding="4"><tr><th>Site</th><th>Result</th></tr><tr><td>Cloud</td><td>Refused</td></tr><tr><td>Server 9</td><td>Works</td></tr></table>)";

// The issue detail of a full issue (every row) in a window, over the demo site's session
// for its images; the site is "offline" for its fetches, so the stored issue is what shows.
class IssueDetailScreenshotTest : public StoreScreenTest
{
protected:
    IssueDetailScreenshotTest() : StoreScreenTest(u"IssueDetail"_s) { }

    void SetUp() override
    {
        // A fatal failure inside the base SetUp() only leaves that function. The macro leaves this
        // one as well, before it builds a module on a stack that may not be there.
        ASSERT_NO_FATAL_FAILURE(StoreScreenTest::SetUp());
        // Goes into the shared standard settings before the module is made, so TearDown() has to
        // remove the key or it would carry over to later tests.
        Settings::standard().setBool(UserDefaultKeys::timeTrackingEnabled, true);
        m_reachability = std::make_shared<SwitchableReachability>();
        m_reachability->reachable = false;
        IssueDetailWireframe::Dependencies dependencies;
        dependencies.reachability = m_reachability;
        m_presenter = IssueDetailWireframe::createModule(demoSiteClient(), true, dependencies);
    }

    void TearDown() override
    {
        // Released while the base class's stack still stands, since the module works on objects
        // from that stack's main context.
        m_presenter.reset();
        Settings::standard().remove(UserDefaultKeys::timeTrackingEnabled);
        StoreScreenTest::TearDown();
    }

    template <class T>
    T *insert()
    {
        // The cast holds because the entity description comes from T itself, so the new object is
        // of the class asked for. It stays unsaved until a caller saves the main context.
        return static_cast<T *>(m_stack->mainManagedObjectContext()->insertNewObject(T::entityDescription()));
    }

    // One short word serves as account id and picture name: "tomas" gives the id tomas and an
    // address ending in avatars/tomas.png. The display name is read as UTF-8 because of names like
    // Tomás, while the avatar word has to stay within Latin-1.
    User *user(const char *name, const char *avatar)
    {
        auto *made = insert<User>();
        made->setDisplayName(QString::fromUtf8(name));
        made->setAccountId(QString::fromLatin1(avatar));
        made->setAvatarUrl(u"https://demo.zuvo.invalid/avatars/%1.png"_s.arg(QString::fromLatin1(avatar)));
        return made;
    }

    // Needs m_project, which fullIssue() sets, so call that first or the issue gets a null
    // project. Saving is left to the caller.
    Issue *issue(const QString &key, qint64 id, const QString &summary, Status *status, IssueType *type)
    {
        Issue *made = Issue::create(id, *m_stack->mainManagedObjectContext());
        made->setKey(key);
        made->setSummary(summary);
        made->setStatus(status);
        made->setIssueType(type);
        made->setProject(m_project);
        made->setLastSync(1);
        return made;
    }

    // Builds the whole graph and saves it once at the end. The returned issue, SUP-41, has three
    // comments, three attachments, two work logs, two sub-tasks and a link in each direction.
    Issue *fullIssue()
    {
        ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
        m_project = insert<Project>();
        m_project->setId(10001);
        m_project->setKey(u"SUP"_s);
        auto *bug = insert<IssueType>();
        bug->setId(1);
        bug->setName(u"Bug"_s);
        bug->setIconUrl(u"https://demo.zuvo.invalid/images/icons/issuetypes/bug.png"_s);
        auto *subtaskType = insert<IssueType>();
        subtaskType->setId(2);
        subtaskType->setSubtask(true);
        subtaskType->setIconUrl(u"https://demo.zuvo.invalid/images/icons/issuetypes/subtask.png"_s);
        m_project->setIssueTypes({ bug, subtaskType });
        auto *done = insert<StatusCategory>();
        done->setKey(u"done"_s);
        auto *inProgress = insert<Status>();
        inProgress->setId(3);
        inProgress->setName(u"In Progress"_s);
        auto *closed = insert<Status>();
        closed->setId(5);
        closed->setName(u"Done"_s);
        // This status alone gets a category, so of the two sub-tasks below SUP-42 counts as done
        // by category and SUP-43 has no category at all.
        closed->setCategory(done);

        User *tomas = user("Tomás Ferreira", "tomas");
        User *dana = user("Dana Demo", "dana");
        User *mira = user("Mira Okafor", "mira");
        Issue *shown = issue(u"SUP-41"_s, 20241, u"Customer cannot sign in after password change"_s, inProgress, bug);
        shown->setAssignee(mira);
        shown->setExplanation(u"## What goes wrong\nAfter a *password change*…"_s);
        shown->setExplanationHTML(QString::fromUtf8(description));
        shown->setIsWatching(true);
        shown->setCreatedAt(QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC));
        shown->setUpdatedAt(QDateTime(QDate(2026, 12, 3), QTime(16, 5), Qt::UTC));
        shown->setOriginalEstimate(u"1d"_s);
        // The texts and the seconds are set separately and have to agree by hand. The estimate is
        // 8 * 3600 = 28800 seconds, a working day of eight hours. The time spent is 18000 + 1800 =
        // 19800, which leaves 9000 seconds, the 2h 30m below. The two work logs, 3h and 2h 30m,
        // add up to the same 5h 30m.
        shown->setOriginalEstimateSeconds(8 * 3600);
        shown->setTimeSpent(u"5h 30m"_s);
        shown->setTimeSpentSeconds(5 * 3600 + 1800);
        shown->setRemainingEstimate(u"2h 30m"_s);
        // Creation times are kept as strings on a comment, offset included, unlike the QDateTime
        // values of the issue and its work logs. The entries run from oldest to newest, matching
        // the ids 1 to 3 they are given.
        const QList<std::tuple<User *, const char *, const char *>> comments = {
            { tomas, "2026-12-02T11:23:00.000+0000", "<p>Clearing cookies on a refused session fixes it; shipping in the next build.</p>" },
            { dana, "2026-12-02T12:23:00.000+0000", "<p>Thanks, I told the customer. They asked whether the <b>server</b> sites are affected too.</p>" },
            { mira, "2026-12-03T08:10:00.000+0000", "<p>Server sites keep <code>JSESSIONID</code> and are fine:</p><ul><li>8.20</li><li>9.4</li></ul>" },
        };
        qint64 commentId = 1;
        for (const auto &[author, created, body] : comments) {
            auto *comment = insert<ZuvoComment>();
            comment->setId(commentId++);
            comment->setAuthor(author);
            comment->setCreatedAt(QString::fromLatin1(created));
            comment->setBody(QString::fromUtf8(body));
            comment->setIssue(shown);
        }
        const QList<std::tuple<qint64, const char *, const char *, const char *>> files = {
            { 30061, "column-drop.png", "image/png", "https://demo.zuvo.invalid/secure/attachment/30061/column-drop.png" },
            { 30081, "loader-stuck.png", "image/png", "https://demo.zuvo.invalid/secure/attachment/30081/loader-stuck.png" },
            { 30090, "session-trace.log", "text/plain", "https://demo.zuvo.invalid/secure/attachment/30090/session-trace.log" },
        };
        for (const auto &[id, name, mime, content] : files) {
            auto *attachment = insert<Attachment>();
            attachment->setId(id);
            attachment->setFilename(QString::fromLatin1(name));
            attachment->setMimeType(QString::fromLatin1(mime));
            attachment->setContent(QString::fromLatin1(content));
            shown->addToAttachments(attachment);
        }
        const QList<std::tuple<User *, int, const char *, const char *>> logs = {
            { tomas, 3, "3h", "Reproduced with a cookie account." },
            { mira, 2, "2h 30m", "Cleared the cookie jar on a refused session." },
        };
        qint64 logId = 1;
        for (const auto &[author, daysAgo, spent, text] : logs) {
            auto *worklog = insert<Worklog>();
            worklog->setId(logId++);
            worklog->setAuthor(author);
            // Counts back from 4 December 2026, so 3 gives the 1st and 2 gives the 2nd. A value of
            // 4 or more would make day 0 or less, which is an invalid QDate.
            worklog->setCreated(QDateTime(QDate(2026, 12, 4 - daysAgo), QTime(15, 0), Qt::UTC));
            worklog->setTimeSpent(QString::fromLatin1(spent));
            worklog->setComment(QString::fromLatin1(text));
            worklog->setIssue(shown);
        }
        Issue *first = issue(u"SUP-42"_s, 20242, u"Clear the cookie jar on a refused session"_s, closed, subtaskType);
        first->setIsSubtask(true);
        // Only the parent side is set here. ASubtaskShowsItsParent later looks for SUP-42 through
        // shown->subtasks(), so it counts on the relation being filled in from the other side too.
        first->setParent(shown);
        first->setAssignee(tomas);
        Issue *second = issue(u"SUP-43"_s, 20243, u"Tell the user to sign in again"_s, inProgress, subtaskType);
        second->setIsSubtask(true);
        second->setParent(shown);
        second->setAssignee(dana);
        auto *blocks = insert<IssueLinkType>();
        blocks->setOutward(u"blocks"_s);
        // This type reads differently from each end, while the one below has the same words both
        // ways.
        blocks->setInward(u"is blocked by"_s);
        auto *relates = insert<IssueLinkType>();
        relates->setOutward(u"relates to"_s);
        relates->setInward(u"relates to"_s);
        Issue *board = issue(u"SUP-44"_s, 20244, u"Board does not refresh after a transition"_s, inProgress, bug);
        Issue *release = issue(u"SUP-45"_s, 20245, u"Write the release notes for 2.4"_s, inProgress, bug);
        auto *link = insert<IssueLink>();
        // The issue is the source of this link and the destination of the next, so the detail has
        // both an outward and an inward link to list.
        link->setSource(shown);
        link->setDestination(release);
        link->setType(blocks);
        auto *other = insert<IssueLink>();
        other->setSource(board);
        other->setDestination(shown);
        other->setType(relates);
        // ASSERT macros return without a value, which a function with a result can't do. A failed
        // save is therefore recorded, but the test carries on.
        EXPECT_TRUE(context.save().ok());
        return shown;
    }

    // The detail in a window as tall as all its rows.
    QImage shoot(Issue *shown, const std::function<void(IssueDetailViewController *)> &prepare = {})
    {
        m_presenter->setIssue(shown);
        auto *controller = static_cast<IssueDetailViewController *>(m_presenter->viewController());
        IssueDetailView *view = controller->rootView();
        // The width is final from the start, because the height of wrapped text depends on it. The
        // height is provisional until the rows have been laid out.
        view->resize(620, 900);
        view->show();
        // Runs after the view is shown and before the waits, so whatever the callback clicks or
        // switches on has settled by the time the height is measured and the picture is taken.
        if (prepare)
            prepare(controller);
        // Images and pages come in over a few turns of the loop.
        for (int i = 0; i < 40; ++i) {
            // Forty turns of 10 ms come to at least 400 ms, spent in full even if everything is in
            // place sooner.
            QTest::qWait(10);
            QCoreApplication::processEvents();
        }
        // The bar's height is added to the content's own, so that the rows don't have to scroll
        // above it.
        const int height = view->contentView()->sizeHint().height() + IssueDetailView::bottomBarHeight;
        // Taller content is cut off at the cap: a sum of 1800 is used as it is, while 4000 becomes
        // 3200.
        view->resize(620, std::min(height, 3200));
        // The new height causes another layout, which needs its own turns of the loop before the
        // grab.
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(10);
            QCoreApplication::processEvents();
        }
        // The grab is made in device pixels. On a display with a ratio of 2 the 620 wide view
        // gives a picture 1240 wide, so callers must scale before comparing it with widget
        // positions.
        return view->grab().toImage();
    }

    std::shared_ptr<SwitchableReachability> m_reachability;
    std::shared_ptr<IssueDetailPresenter> m_presenter;
    Project *m_project = nullptr;
};

} // namespace

TEST_P(IssueDetailScreenshotTest, AFullIssueWithEveryRow)
{
    const QImage image = shoot(fullIssue());
    // Measured in picture pixels. At a ratio of 1 this is well above the first height of 900, so a
    // view that was never grown to fit its rows fails here.
    EXPECT_GT(image.height(), 1500);
    save(image, "full");
}

TEST_P(IssueDetailScreenshotTest, TheDescriptionInEditModeAndTheBarOfPendingEdits)
{
    const QImage image = shoot(fullIssue(), [](IssueDetailViewController *controller) {
        auto *row = static_cast<IssueDetailDescriptionTableCellView *>(controller->cell(IssueDetailCellType::description));
        // Edit mode is entered through the row's own button, and early enough for the row's
        // changed height to count when shoot() measures the content.
        row->editButton()->click();
        // The bar is set on the controller directly, without editing a field first.
        controller->setBottomBar(true, true);
    });
    save(image, "editing");
}

// An issue with no description, comments, attachments or sub-tasks: each row says so in a
// text that reads at 4.5 to 1, like every other text of the detail.
TEST_P(IssueDetailScreenshotTest, TheEmptyRowsSayWhatIsMissingReadably)
{
    // Called for the project, status and types it leaves behind. The full issue itself is not
    // shown in this test.
    Issue *shown = fullIssue();
    Issue *bare = issue(u"SUP-46"_s, 20246, u"Export the board as a picture"_s, shown->status(), shown->issueType());
    // fullIssue() has already saved by the time the bare issue is made, so that one needs a save
    // of its own.
    ASSERT_TRUE(m_stack->mainManagedObjectContext()->save().ok());
    IssueDetailViewController *controller = nullptr;
    const QImage image = shoot(bare, [&controller](IssueDetailViewController *shownIn) { controller = shownIn; });
    save(image, "empty");
    ASSERT_TRUE(controller);
    QWidget *view = controller->rootView();
    // Picture pixels per widget pixel, for example 1240 / 620 = 2.
    const qreal scale = image.width() / qreal(view->width());
    for (const QString &name : { u"IssueDetailDescriptionTableCellView.noDescriptionTextField"_s,
             u"IssueDetailCommentsTableCellView.noCommentsTextField"_s, u"IssueDetailAttachmentsTableCellView.noAttachmentsTextField"_s,
             u"IssueDetailSubtasksTableCellView.noSubtasksTextField"_s }) {
        auto *placeholder = view->findChild<QLabel *>(name);
        ASSERT_TRUE(placeholder) << qPrintable(name);
        // Asks whether the label would show if the view did, so it fails when the label or a
        // parent between the two is hidden.
        EXPECT_TRUE(placeholder->isVisibleTo(view)) << qPrintable(name);
        // The label's place is taken in the view's coordinates and then scaled to the picture. At
        // a scale of 2, a label at (20, 300) sized 200 by 16 becomes the area at (40, 600) sized
        // 400 by 32.
        const QRect area(placeholder->mapTo(view, QPoint(0, 0)) * scale, placeholder->size() * scale);
        EXPECT_GE(inkContrast(image, area), 4.5) << qPrintable(name);
    }
    const QStringList faint = ScreenshotGallery::faintTexts(view, image);
    EXPECT_TRUE(faint.isEmpty()) << qPrintable(faint.join(u"\n"));
}

TEST_P(IssueDetailScreenshotTest, ASubtaskShowsItsParent)
{
    Issue *shown = fullIssue();
    Issue *subtask = nullptr;
    // Picked by key, so the order in which subtasks() lists them doesn't matter.
    for (Issue *candidate : shown->subtasks())
        if (candidate->key() == u"SUP-42"_s)
            subtask = candidate;
    ASSERT_TRUE(subtask);
    IssueDetailViewController *shownIn = nullptr;
    const QImage image = shoot(subtask, [&shownIn](IssueDetailViewController *controller) { shownIn = controller; });
    save(image, "subtask");

    // The parent's row stands in the detail, on screen, with one card: the parent's.
    ASSERT_TRUE(shownIn);
    EXPECT_TRUE(m_presenter->cellTypes().contains(IssueDetailCellType::parent));
    // Gives null when the row is missing or of another class, which the next check turns into a
    // failure rather than a crash.
    auto *parentRow = qobject_cast<IssueDetailRelatedIssuesCellView *>(shownIn->cell(IssueDetailCellType::parent));
    ASSERT_TRUE(parentRow);
    EXPECT_TRUE(parentRow->isVisible());
    const QRect rowInView(parentRow->mapTo(shownIn->rootView(), QPoint(0, 0)), parentRow->size());
    // The picture's size is divided by the pixel ratio to bring it back to widget units. The whole
    // row has to fit, so one pushed past the height cap in shoot() fails.
    EXPECT_TRUE(QRect(QPoint(0, 0), image.size() / image.devicePixelRatio()).contains(rowInView))
        << "the row lies inside the picture";
    ASSERT_EQ(parentRow->cards().size(), 1);
    IssueCardInlineView *card = parentRow->cards().first();
    EXPECT_TRUE(card->isVisible());
    ASSERT_TRUE(card->card().viewModel());
    // Compares addresses: the card must hold the very object of the main context, not just an
    // issue with the same key.
    EXPECT_EQ(card->card().viewModel()->issue(), shown);
    EXPECT_TRUE(card->card().viewModel()->accessibleName().contains(u"SUP-41"_s));
    // A sub-task has no sub-tasks of its own to list.
    EXPECT_FALSE(m_presenter->cellTypes().contains(IssueDetailCellType::subtasks));
}

// The detail on screen while broken answers of its issue (see AnswerMutations) are stored
// under it, each followed by the healthy one, as refreshes do: it draws whatever the store
// took, and neither crashes nor stops answering.
TEST_P(IssueDetailScreenshotTest, BrokenAnswersOfTheShownIssueAreDrawn)
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/import/search_detailed.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject answer = QJsonDocument::fromJson(file.readAll()).object();
    // One issue (with comments, attachments and work logs), so that each mutation lands on it.
    answer.insert(u"issues"_s, QJsonArray { answer.value(u"issues"_s).toArray().first() });
    const QByteArray healthy = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    ManagedObjectContext *worker = m_stack->workerManagedObjectContext();
    // performAndWait() returns after the block has run, so filling a local by reference is sound.
    // An import that fails gives an empty list and does not fail the test by itself.
    const auto store = [worker](const QByteArray &body) {
        QList<ObjectId> ids;
        worker->performAndWait([&] {
            const auto imported = importSearchAnswer(body, *worker);
            ids = imported.ok() ? imported.value() : QList<ObjectId>();
        });
        return ids;
    };
    // Gives the main thread time to take up what the worker stored and to redraw. Five turns wait
    // at least 10 ms.
    const auto turns = [](int count) {
        for (int i = 0; i < count; ++i) {
            QTest::qWait(2);
            QCoreApplication::processEvents();
        }
    };
    const QList<ObjectId> ids = store(healthy);
    ASSERT_EQ(ids.size(), 1);
    turns(5);
    // Looks the issue up by id at each use, so that no pointer is held across an import that might
    // delete the object.
    const auto shown = [&] { return static_cast<Issue *>(m_stack->mainManagedObjectContext()->existingObject(ids.first())); };
    ASSERT_TRUE(shown());
    m_presenter->setIssue(shown());
    IssueDetailView *view = static_cast<IssueDetailViewController *>(m_presenter->viewController())->rootView();
    view->resize(620, 1400);
    view->show();
    turns(10);
    const int count = brokenAnswersPerPath(30);
    for (int index = 0; index < count; ++index) {
        // Starts from the healthy text each time, not from the last result, so the damage of one
        // round doesn't add to the next.
        const auto mutation = mutateAnswer(healthy, brokenAnswersSeed(), index);
        ASSERT_TRUE(mutation);
        // Names the mutation in the message of any check that fails during this round.
        SCOPED_TRACE(qPrintable(mutation->description));
        // The returned ids are ignored, because an import may refuse a broken answer. What counts
        // is that the view still draws.
        store(mutation->body);
        turns(4);
        // grab() renders the widget at once, so the drawing code runs on the current data even if
        // no paint event has come yet.
        EXPECT_FALSE(view->grab().isNull());
        store(healthy);
        turns(2);
        // The healthy answer must have left the issue in place under its old id. Later rounds
        // depend on it, so the test stops here if it is gone.
        ASSERT_TRUE(shown() && !shown()->isDeleted());
        // True for rounds 7, 15, 23 and so on. Every eighth round sets the issue afresh, while the
        // others leave the open detail to follow the store.
        if (index % 8 == 7) {
            m_presenter->setIssue(shown());
            turns(2);
        }
    }
}

// No code above reads the parameter, so any difference between the false and true runs comes from
// the base class.
INSTANTIATE_TEST_SUITE_P(Appearances, IssueDetailScreenshotTest, ::testing::Bool());
