/*
 * Drives the issue detail as a user would, with the real view controller and rows in a shown
 * window, while client, delegate and store come from the base fixture. A test scripts the client's
 * answers, sets an issue on the presenter, sends keys, clicks or drops, and reads the result from
 * widgets, recorded calls or the presenter. Many tests answer the issue search with an empty
 * error, so that the stored issue stays as the test built it. Layout, sliding and answers may need
 * turns of the event loop, which is why results are often awaited instead of read at once.
 */
#include "IssueDetailTestSupport.h"
#include "PageWatch.h"
#include "SilentTabStops.h"

#include "Model/Attachment.h"
#include "Model/Event.h"
#include "Model/User.h"
#include "Model/ZuvoComment.h"
#include "Modules/IssueDetail/AttachmentDownloader.h"
#include "Modules/IssueDetail/Views/Attachments/AttachmentCollectionViewItem.h"
#include "Modules/IssueDetail/Views/Comments/IssueDetailCommentsTableCellView.h"
#include "Modules/IssueDetail/Views/Comments/IssueDetailTypeCommentTableCellView.h"
#include "Modules/IssueDetail/Views/Description/IssueDetailDescriptionTableCellView.h"
#include "Modules/IssueDetail/Views/Details/IssueDetailDetailsTableCellView.h"
#include "Modules/IssueDetail/Views/IssueDetailSummaryTableCellView.h"
#include "Modules/IssueDetail/Views/IssueDetailView.h"
#include "Modules/IssueDetail/Views/IssueDetailViewController.h"
#include "Modules/IssueDetail/Views/IssueDetailWireframe.h"
#include "Persistence/ManagedObjectContext.h"
#include "UI/TextView.h"
#include "UI/ZuvoWebView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The issue detail with its real view controller and rows, over the fixture's store and
// client.
class IssueDetailViewTest : public IssueDetailTest
{
protected:
    // The base fixture has to run first, because the client, reachability and pick list handed to
    // the module are its objects. The macro returns early if that failed, before anything uses
    // them.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(IssueDetailTest::SetUp());
        IssueDetailWireframe::Dependencies dependencies;
        dependencies.reachability = reachability;
        dependencies.pickList = pickList;
        // This module is separate from the base fixture's presenter. The tests below work with
        // this one, whose view controller is real.
        shown = IssueDetailWireframe::createModule(client, true, dependencies);
        shown->setDelegate(&delegate);
        // Controller and view are plain pointers into the module and hold only as long as it
        // lives. The cast relies on the wireframe having made an IssueDetailViewController.
        controller = static_cast<IssueDetailViewController *>(shown->viewController());
        view = controller->rootView();
        // A fixed size keeps what fits on screen, and with it what is laid out, the same from run
        // to run. The events processed after show() let the first layout happen.
        view->resize(600, 900);
        view->show();
        QCoreApplication::processEvents();
    }
    // The module goes before the base fixture takes its own things down, since its unfinished work
    // may still use them. After letGo the controller and view pointers must not be used.
    void TearDown() override
    {
        letGo(shown);
        IssueDetailTest::TearDown();
    }

    // Saves an issue with the given number of comments by one author. The bodies are numbered from
    // 0, so "Comment 299 says" is the last of 300, and tests look for these words.
    Issue *issueWithComments(const QString &key, qint64 id, int count)
    {
        Issue *issue = makeIssue(key, id);
        auto *author = static_cast<User *>(main().insertNewObject(User::entityDescription()));
        author->setDisplayName(u"Dana Demo"_s);
        for (int i = 0; i < count; ++i) {
            auto *comment = static_cast<ZuvoComment *>(main().insertNewObject(ZuvoComment::entityDescription()));
            // Comment ids start at 100 times the issue's id: issue 2 with 6 comments gets 200 to
            // 205. Beyond 100 comments the range runs into that of the next issue id, so two such
            // issues should not share a store.
            comment->setId(id * 100 + i);
            comment->setAuthor(author);
            comment->setBody(u"<p>Comment %1 says something worth a line or two of text.</p>"_s.arg(i));
            comment->setIssue(issue);
        }
        EXPECT_TRUE(main().save().ok());
        return issue;
    }

    // Handles waiting events first, so that a pending resize is included in the height. It returns
    // -1 when the issue has no such row, which fails a "greater than" check instead of crashing.
    int heightOf(IssueDetailCellType type) const
    {
        QCoreApplication::processEvents();
        const QWidget *row = controller->cell(type);
        return row ? row->height() : -1;
    }

    // Owns the module under test. It is a shared pointer because letGo takes one and releases it.
    std::shared_ptr<IssueDetailPresenter> shown;
    IssueDetailViewController *controller = nullptr;
    IssueDetailView *view = nullptr;
};

// Files a hostile page names (a picture, a style sheet, a FIFO), watched for any opening, and
// the page that names them (%1 the folder, %2 what the page ends with).
struct HostileFiles
{
    // The directory must not hold a "pipe" yet, since mkfifo fails on a name already in use. The
    // files are written before they are watched, so the test's own writing is not counted.
    explicit HostileFiles(const QString &dir)
    {
        for (const QString &name : { u"secret.png"_s, u"style.css"_s }) {
            // The file closes at the end of each round, before the watches below start.
            QFile file(dir + u'/' + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("p { color: red; }");
        }
        // A plain read-only open of a FIFO blocks until something opens it for writing. Nothing
        // here writes to it, so a page view that opened it would hang.
        EXPECT_EQ(mkfifo((dir + u"/pipe"_s).toLocal8Bit().constData(), 0600), 0);
        for (const QString &name : { u"secret.png"_s, u"style.css"_s, u"pipe"_s })
            EXPECT_TRUE(files.watch(dir + u'/' + name));
        // The FIFO also gets a watch for readers, besides the file watch above.
        fifoReaders = std::make_unique<FifoReaderWatch>(dir + u"/pipe"_s);
    }
    // Called once the page is on screen and a short wait has passed, as a check made earlier could
    // miss a late opening. The touched paths are joined into one string, so a failure names them.
    void expectUntouched()
    {
        EXPECT_EQ(files.touched().join(u' ').toStdString(), "");
        EXPECT_EQ(fifoReaders->readers(), 0);
    }

    FileAccessWatch files;
    std::unique_ptr<FifoReaderWatch> fifoReaders;
    // The page tries several ways to a local file: an image by file: URL, an image by bare path, a
    // style sheet import and a background image. Reading /dev/zero would never end. The closing
    // "end of %2" is the marker tests wait for, to know that the text after the traps has arrived.
    const QString page = u"<p>Look:</p><img src=\"file://%1/secret.png\"><img src=\"%1/pipe\">"
                         "<img src=\"file:///dev/zero\"><style>@import url(\"file://%1/style.css\");</style>"
                         "<p style=\"background-image: url(file://%1/secret.png)\">end of %2</p>"_s;
};

} // namespace

TEST_F(IssueDetailViewTest, RowsAreAsHighAsTheirContent)
{
    // The search that follows setIssue ends in an empty error, so no fetched copy takes the place
    // of the stored issue while heights are compared.
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    shown->setIssue(issueWithComments(u"ABC-1"_s, 1, 1));
    const int oneComment = heightOf(IssueDetailCellType::comments);
    shown->setIssue(issueWithComments(u"ABC-2"_s, 2, 6));
    // Five more comments have to add over 100 pixels. The height is awaited because comments are
    // laid out some time after the issue is set.
    ASSERT_TRUE(waitFor([&] { return heightOf(IssueDetailCellType::comments) > oneComment + 100; }))
        << oneComment << " then " << heightOf(IssueDetailCellType::comments);

    // The row is asked for after the second setIssue, so it belongs to the issue now shown. The
    // cast must match the cell type requested.
    auto *box = static_cast<IssueDetailTypeCommentTableCellView *>(controller->cell(IssueDetailCellType::typeComment));
    const int empty = heightOf(IssueDetailCellType::typeComment);
    box->commentTextView()->setFocus();
    QTest::keyClicks(box->commentTextView(), u"one"_s);
    // One line and four Returns give five lines, hence the four line breaks counted in the typed
    // comment below.
    for (int line = 0; line < 4; ++line) {
        QTest::keyClick(box->commentTextView(), Qt::Key_Return);
        QTest::keyClicks(box->commentTextView(), u"more"_s);
    }
    EXPECT_TRUE(waitFor([&] { return heightOf(IssueDetailCellType::typeComment) > empty + 40; }));
    // Text typed into the widget has to reach the view model too, since the comment is kept there.
    // The pointer-like access requires that a typed comment exists by then.
    EXPECT_EQ(shown->typeCommentViewModel()->currentlyTypedComment->count(u'\n'), 4);
    EXPECT_TRUE(box->addCommentButton()->isEnabled());
}

TEST_F(IssueDetailViewTest, TheBottomBarSlidesInAndOut)
{
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    shown->setIssue(makeIssue(u"ABC-1"_s, 1));
    // Measured while the bar is folded, as the reference for both directions: shown, the bar takes
    // exactly its own height from the scroll area, and folded it gives everything back.
    const int full = view->scrollView()->height();
    // Folded away, the bar's buttons are hidden: Tab does not stop at them.
    const auto folded = [this] {
        // The accessible state is asked for instead of the height alone, because a button squeezed
        // to no height could still take the keyboard focus.
        return QAccessible::queryAccessibleInterface(view->cancelFieldsButton())->state().invisible
            && QAccessible::queryAccessibleInterface(view->saveFieldsButton())->state().invisible;
    };
    EXPECT_TRUE(folded());
    EXPECT_EQ(silentTabStops(view), QString());
    // Editing a custom field is what brings the bar in. No field is needed for that, so null is
    // passed.
    shown->customFieldInputDidBeginEditing(nullptr);
    ASSERT_TRUE(waitFor([&] { return view->bottomContainer()->height() == IssueDetailView::bottomBarHeight; }));
    EXPECT_FALSE(folded());
    // The bar has its final height here, but the scroll area takes its new size only when the
    // layout has handled its events.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->scrollView()->height(), full - IssueDetailView::bottomBarHeight);
    EXPECT_TRUE(view->saveFieldsButton()->isDefault());
    view->cancelFieldsButton()->click();
    ASSERT_TRUE(waitFor([&] { return view->bottomContainer()->height() == 0; }));
    // The buttons may be hidden a moment after the bar's height reaches 0, so this is awaited
    // separately.
    EXPECT_TRUE(waitFor(folded));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->scrollView()->height(), full);
}

TEST_F(IssueDetailViewTest, ThreeDroppedFilesMakeThreeUploads)
{
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    // The uploads get an empty list with status 200, a success that brings no attachment with it.
    client->handle(u"addAttachment"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { QByteArray("[]"), 200, std::nullopt }; });
    shown->setIssue(makeIssue(u"ABC-1"_s, 1));
    QList<QUrl> files;
    for (const char *name : { "a.png", "b.txt", "c.pdf" }) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // The URLs are kept in drop order, to be compared with the recorded uploads one by one.
        files.append(QUrl::fromLocalFile(file.fileName()));
    }
    auto *data = new QMimeData;
    data->setUrls(files);
    // A drop is preceded by a drag entering the window, and the view marks itself as receiving in
    // between. Both events are sent directly, so they are handled before sendEvent returns.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view->isReceivingDrag());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_FALSE(view->isReceivingDrag());
    // The calls are counted right after the drop, without waiting: each file starts its own upload
    // while the drop is handled. ASSERT protects the indexing below.
    ASSERT_EQ(calls(u"addAttachment"_s).size(), 3);
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(calls(u"addAttachment"_s).at(i).arguments.value(1), files.at(i).toString());
    // The drag events only point to the mime data and do not own it, so the test deletes it, after
    // the last event that uses it.
    delete data;

    // A move-only drag is refused.
    auto *moving = new QMimeData;
    moving->setUrls(files);
    // This drag offers a move and no copy. Taking it could let the source remove its files,
    // although the view only uploads copies.
    QDragEnterEvent moveEnter(QPoint(100, 100), Qt::MoveAction, moving, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &moveEnter);
    EXPECT_FALSE(moveEnter.isAccepted());
    delete moving;
}

TEST_F(IssueDetailViewTest, TheSummaryIsEditedInPlaceReturnSavesEscapePutsItBack)
{
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    client->handle(u"updateIssue"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { QByteArray(), 204, std::nullopt }; });
    shown->setIssue(makeIssue(u"ABC-1"_s, 1, u"Stored"_s));
    auto *row = static_cast<IssueDetailSummaryTableCellView *>(controller->cell(IssueDetailCellType::summary));
    TextView *text = row->summaryTextView();
    // The summary starts as plain display. A click turns it into an editor, so typing before the
    // click must not change it.
    EXPECT_FALSE(text->isEditable());
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(text->isEditable());
    // The click puts the cursor near the start of the text, so it is moved to the end to append
    // and not insert.
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, u" now"_s);
    // The view model follows the typing before anything is saved, which is what Escape then has to
    // undo.
    EXPECT_EQ(shown->summaryViewModel().summary, u"Stored now"_s);
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(text->isEditable());
    EXPECT_EQ(text->toPlainText(), u"Stored"_s);
    // Leaving with Escape sends nothing to the site, which also makes the count of one call below
    // the work of Return alone.
    EXPECT_TRUE(calls(u"updateIssue"_s).isEmpty());

    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, u"!"_s);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_FALSE(text->isEditable());
    ASSERT_EQ(calls(u"updateIssue"_s).size(), 1);
    // The second argument recorded for updateIssue is the JSON of the changed fields.
    EXPECT_TRUE(calls(u"updateIssue"_s).first().arguments.value(1).contains(u"Stored!"_s));
    EXPECT_EQ(text->toPlainText(), u"Stored!"_s) << "Return adds no line";
}

// Return in the assignee picker takes the row the list shows selected: after a typed search
// the first user found, not the pinned "Unassigned" row above it; while the answer is still
// coming the list shows no rows and Return takes none.
TEST_F(IssueDetailViewTest, ReturnInTheAssigneePickerTakesTheUserTypedFor)
{
    // The fixture's module has a fake pick list. This test needs the real one, so it builds a
    // second module and leaves pickList unset in the dependencies.
    IssueDetailWireframe::Dependencies dependencies;
    dependencies.reachability = reachability;
    auto picking = IssueDetailWireframe::createModule(client, true, dependencies);
    // A failed ASSERT returns from the test at once. The guard releases this second module on that
    // path too, before the store goes.
    const auto release = qScopeGuard([&] { letGo(picking); });
    picking->setDelegate(&delegate);
    auto *pickingController = static_cast<IssueDetailViewController *>(picking->viewController());
    IssueDetailView *pickingView = pickingController->rootView();
    pickingView->resize(600, 900);
    pickingView->show();
    // Set before the issue, so that the requests and the update use cloud accounts, which name a
    // user by account id.
    client->setAccountType(AccountType::cloud);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    picking->setIssue(makeIssue(u"ABC-12"_s, 12));
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    // The text typed so far is the second argument. "p" and "pr" do not contain "pri" and get both
    // users, so only the answer to the last key press narrows the list to Priya.
    client->handle(u"findAssignableUsers"_s, [](const FakeJiraClient::Call &call) {
        const QByteArray everyone = R"([{"accountId":"d1","displayName":"Dana Demo"},{"accountId":"p1","displayName":"Priya Raman"}])";
        const QByteArray priya = R"([{"accountId":"p1","displayName":"Priya Raman"}])";
        return FakeJiraClient::Answer { call.arguments.value(1).contains(u"pri"_s) ? priya : everyone, 200, std::nullopt };
    });
    client->handle(u"updateIssue"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { QByteArray(), 204, std::nullopt }; });
    pickingController->showAssigneePicker();
    // The pick list hands out its view as a plain QObject, so the cast is checked before the
    // search field is looked up in it.
    auto *list = qobject_cast<QWidget *>(picking->pickList()->viewController());
    ASSERT_NE(list, nullptr);
    QLineEdit *search = list->findChild<QLineEdit *>();
    ASSERT_NE(search, nullptr);
    // Opening the picker already asks for users once. This request is part of the total counted
    // further down.
    ASSERT_TRUE(waitFor([&] { return calls(u"findAssignableUsers"_s).size() == 1; }));
    QCoreApplication::processEvents();

    // Typed while the site has not answered yet: nothing is taken.
    client->setHolding(true);
    QTest::keyClicks(search, u"pri"_s);
    QTest::keyClick(search, Qt::Key_Return);
    // With the answer held back the list has no rows, so Return must not fall back on a row from
    // the earlier list.
    EXPECT_TRUE(calls(u"updateIssue"_s).isEmpty());
    client->setHolding(false);
    client->releaseHeld();
    // One request on opening and one for each of the three letters make 4.
    ASSERT_TRUE(waitFor([&] { return calls(u"findAssignableUsers"_s).size() == 4; }));
    // The requests are counted when they are made, so the events are run once more to let the
    // answers fill the list before Return is pressed.
    QCoreApplication::processEvents();

    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_EQ(calls(u"updateIssue"_s).size(), 1);
    const QJsonObject fields = QJsonDocument::fromJson(calls(u"updateIssue"_s).first().arguments.value(1).toUtf8()).object();
    // The whole assignee object is compared: a cloud update holds the account id under "id" and
    // nothing else.
    EXPECT_EQ(fields.value(u"assignee"_s), QJsonObject({ { u"id"_s, u"p1"_s } }))
        << qPrintable(calls(u"updateIssue"_s).first().arguments.value(1));
    // Waits until the update has finished, so that the module is not released in the middle of it.
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
}

// A summary edited and left (the user clicks elsewhere) is pending like a field's edit: the
// save bar shows and the window counts it unsaved, until the bar saves or cancels it. A click
// and Escape leave no pending value, so nothing asks to be confirmed.
TEST_F(IssueDetailViewTest, ASummaryLeftEditedIsPendingAndOneAsStoredIsNot)
{
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    client->handle(u"updateIssue"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { QByteArray(), 204, std::nullopt }; });
    shown->setIssue(makeIssue(u"ABC-1"_s, 1, u"Stored"_s));
    auto *row = static_cast<IssueDetailSummaryTableCellView *>(controller->cell(IssueDetailCellType::summary));
    TextView *text = row->summaryTextView();
    // Clicks into the summary, moves to its end and types, but does not finish the edit. Each use
    // below then decides how the edit ends.
    const auto edit = [&](const QString &typed) {
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, typed);
    };

    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(text->isEditable());
    QTest::keyClick(text, Qt::Key_Escape);
    // A click alone, ended by Escape, is the baseline: later checks for unsaved changes would
    // prove little if merely opening the editor set them.
    EXPECT_FALSE(shown->hasUnsavedChanges()) << "nothing to confirm";
    EXPECT_FALSE(view->isBottomBarShown());

    edit(u" now"_s);
    // Moving the focus to another widget stands for the user clicking elsewhere. It ends the
    // editing without the meaning of Return or Escape.
    view->saveFieldsButton()->setFocus();
    EXPECT_TRUE(waitFor([&] { return view->isBottomBarShown(); })) << "the save bar shows";
    EXPECT_TRUE(shown->hasUnsavedChanges());
    view->cancelFieldsButton()->click();
    // Cancelling takes effect within the click, so nothing is awaited here, unlike saving below,
    // which depends on the site's answer.
    EXPECT_FALSE(shown->hasUnsavedChanges());
    EXPECT_FALSE(view->isBottomBarShown());
    EXPECT_EQ(text->toPlainText(), u"Stored"_s) << "the stored summary shows again";
    // Neither the Escape nor the cancel sent an update, so the single call expected later comes
    // from the save button.
    EXPECT_TRUE(calls(u"updateIssue"_s).isEmpty());

    edit(u"!"_s);
    view->saveFieldsButton()->setFocus();
    ASSERT_TRUE(waitFor([&] { return view->isBottomBarShown(); }));
    view->saveFieldsButton()->click();
    ASSERT_EQ(calls(u"updateIssue"_s).size(), 1);
    EXPECT_TRUE(calls(u"updateIssue"_s).first().arguments.value(1).contains(u"Stored!"_s));
    // Both conditions are awaited together: the change counts as unsaved until the answer is in,
    // and the bar goes with it.
    EXPECT_TRUE(waitFor([&] { return !shown->hasUnsavedChanges() && !view->isBottomBarShown(); }));
}

TEST_F(IssueDetailViewTest, CopyLinkPutsTheAddressOnTheClipboard)
{
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    shown->setIssue(makeIssue(u"ABC-7"_s, 7, u"Fix it"_s));
    // The copied text is the address of the issue alone. The summary "Fix it" is not part of it.
    shown->copyLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://jira.example.com/browse/ABC-7"_s);
}

// An issue opened from an activity event is not in the store: its rows are built when the
// site's answer is saved, with the pane on screen. The comments and the field editors,
// built right after the pane's next paint, come although the rows cover the pane whole.
TEST_F(IssueDetailViewTest, AnIssueOfAnEventShowsItsCommentsOnceFetched)
{
    // At 300 pixels the pane is low enough for the first rows to cover it whole, which is the case
    // this test is about.
    view->resize(600, 300);
    // The fixture's answer is taken apart to add comments. JSON values in Qt are copies, so each
    // changed part has to be put back into its parent: the issue into the list, the list into the
    // answer.
    QJsonObject answer = QJsonDocument::fromJson(searchAnswer(u"ABC-40"_s, 40)).object();
    QJsonArray issues = answer.value(u"issues"_s).toArray();
    QJsonObject issue = issues.first().toObject();
    QJsonArray comments;
    for (const int id : { 401, 402 })
        comments.append(QJsonObject { { u"id"_s, QString::number(id) }, { u"created"_s, u"1 Dec 2026"_s },
            { u"author"_s, QJsonObject { { u"accountId"_s, u"a-1"_s }, { u"displayName"_s, u"Ann Lee"_s } } },
            { u"body"_s, u"<p>Word number %1</p>"_s.arg(id) } });
    // The comments go into renderedFields, the part of the answer that carries HTML made by the
    // site.
    issue.insert(u"renderedFields"_s, QJsonObject { { u"comment"_s, QJsonObject { { u"comments"_s, comments } } } });
    issues.replace(0, issue);
    answer.insert(u"issues"_s, issues);
    client->answerJson(u"search"_s, QJsonDocument(answer).toJson(QJsonDocument::Compact));
    // The event knows its issue only by key, and no issue ABC-40 is in the store, so the presenter
    // has to fetch it.
    auto *event = static_cast<Event *>(main().insertNewObject(Event::entityDescription()));
    event->setId(5);
    event->setIssueKey(u"ABC-40"_s);
    ASSERT_TRUE(main().save().ok());

    shown->showEvent(event);
    // An issue on the presenter says the answer was saved, and a loader count of 0 that the
    // loading has ended. The rows are looked up only after both.
    ASSERT_TRUE(waitFor([&] { return shown->issue() && delegate.loaders == 0; }));
    // The row exists as soon as the issue does, while its text comes later, hence the second wait
    // below.
    auto *row = static_cast<IssueDetailCommentsTableCellView *>(controller->cell(IssueDetailCellType::comments));
    ASSERT_TRUE(row);
    EXPECT_TRUE(waitFor([&] { return row->webView()->toPlainText().contains(u"Word number 402"_s); }))
        << qPrintable(row->webView()->toPlainText());
    EXPECT_TRUE(row->webView()->toPlainText().contains(u"Word number 401"_s));
}

// A description and a comment as a hostile site may render them: images and style sheets
// that name local files, a FIFO and the endless device. The issue shows without any of them
// opened and without a wait.
TEST_F(IssueDetailViewTest, AHostileDescriptionOrCommentOpensNoLocalFile)
{
    // The local name hides the fixture's directory of the same name, which is why the member is
    // reached through this.
    const QString dir = this->dir.path();
    HostileFiles hostileFiles(dir);
    const QString &hostile = hostileFiles.page;

    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    Issue *issue = issueWithComments(u"ABC-52"_s, 52, 1);
    // The description has a plain text and a rendered form. The traps go into the rendered one.
    issue->setExplanation(u"Look"_s);
    // Both placeholders are filled in one call, so a percent sign and digit in the directory's
    // path would not be taken for the second one.
    issue->setExplanationHTML(hostile.arg(dir, u"the description"_s));
    issue->sortedComments().first()->setBody(hostile.arg(dir, u"the comment"_s));
    ASSERT_TRUE(main().save().ok());
    // Starts before the issue is set, so that building the rows is part of the time measured.
    LongestPause pause;
    shown->setIssue(issue);
    auto *description = static_cast<IssueDetailDescriptionTableCellView *>(controller->cell(IssueDetailCellType::description));
    auto *comments = static_cast<IssueDetailCommentsTableCellView *>(controller->cell(IssueDetailCellType::comments));
    ASSERT_TRUE(description && comments);
    EXPECT_TRUE(waitFor([&] {
        return description->webView()->toPlainText().contains(u"end of the description"_s)
            && comments->webView()->toPlainText().contains(u"end of the comment"_s);
    }));
    // Files could also be opened shortly after the text appears, so the loop runs a little longer
    // before the checks.
    QTest::qWait(100);
    // The bound is far above normal work, yet a blocked read of the FIFO or an endless one of
    // /dev/zero would exceed it.
    EXPECT_LT(pause.milliseconds(), 1000);
    hostileFiles.expectUntouched();
}

// The same in a comment laid out only once it comes near the visible part, read apart from
// the comments before it.
TEST_F(IssueDetailViewTest, AHostileCommentLaidOutLaterOpensNoLocalFile)
{
    HostileFiles hostileFiles(dir.path());
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    Issue *issue = issueWithComments(u"ABC-53"_s, 53, 300);
    // Only the last of 300 comments carries the traps, so that it is still waiting when the first
    // ones are laid out.
    issue->sortedComments().last()->setBody(hostileFiles.page.arg(dir.path(), u"the last comment"_s));
    ASSERT_TRUE(main().save().ok());
    shown->setIssue(issue);
    auto *comments = static_cast<IssueDetailCommentsTableCellView *>(controller->cell(IssueDetailCellType::comments));
    ASSERT_TRUE(comments);
    ASSERT_TRUE(waitFor([&] { return comments->laidOutCommentCount() > 0; }));
    // Makes sure the case is the intended one: if everything were laid out already, scrolling
    // would test nothing new.
    ASSERT_LT(comments->laidOutCommentCount(), comments->commentCount());
    // Scrolling to the end brings the remaining comments near the visible part, which is what gets
    // them laid out.
    view->scrollView()->verticalScrollBar()->setValue(view->scrollView()->verticalScrollBar()->maximum());
    EXPECT_TRUE(waitFor([&] { return comments->webView()->toPlainText().contains(u"end of the last comment"_s); }));
    QTest::qWait(100);
    hostileFiles.expectUntouched();
}

// A long issue: the comments are laid out as they come near the visible part (a viewport
// above it to two below), the rest counted in the row's height, and the field editors wait
// hidden until the details come near; a jump to the new-comment box lands on it, and at the
// end the page holds every comment, as one page of them all would.
TEST_F(IssueDetailViewTest, ALongIssueIsLaidOutAsItComesNearTheVisiblePart)
{
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    // 300 comments are many times what a 900 pixel window shows, so laying out everything at once
    // and laying it out in steps give clearly different counts.
    shown->setIssue(issueWithComments(u"ABC-3"_s, 3, 300));
    auto *comments = static_cast<IssueDetailCommentsTableCellView *>(controller->cell(IssueDetailCellType::comments));
    auto *details = static_cast<IssueDetailDetailsTableCellView *>(controller->cell(IssueDetailCellType::details));
    ASSERT_TRUE(comments && details);
    ASSERT_TRUE(waitFor([&] { return comments->laidOutCommentCount() > 0; }));
    QCoreApplication::processEvents();
    const int viewport = view->scrollView()->viewport()->height();
    // At the top of the page the visible part is one viewport, and two more below make three. The
    // row's own offset is added because laidOutBottom counts from the top of the row.
    EXPECT_GE(comments->y() + comments->laidOutBottom(), 3 * viewport) << "laid out two viewports below";
    EXPECT_LT(comments->laidOutCommentCount(), 200) << "and not much more";
    // The row already claims room for the comments still waiting. Without it the scroll bar would
    // be far too short and the rows below would sit in the wrong place.
    EXPECT_GT(comments->height(), comments->laidOutBottom() + 10 * viewport) << "the rest is counted";
    EXPECT_TRUE(details->editorsWait());
    // The editors are already made while they wait; they are only kept hidden, as the loop below
    // confirms.
    EXPECT_EQ(details->shownEditors().size(), 2) << "created and updated, built";
    for (const QWidget *editor : details->shownEditors())
        EXPECT_FALSE(editor->isVisible());

    // As focusing the new comment does: the box is on screen once the comments above it are
    // laid out.
    auto *box = controller->cell(IssueDetailCellType::typeComment);
    view->scrollView()->ensureWidgetVisible(box);
    QCoreApplication::processEvents();
    // The box lies below the comments, so reaching it means that all of them had to be laid out
    // first.
    EXPECT_EQ(comments->laidOutCommentCount(), comments->commentCount());
    const int top = view->scrollView()->verticalScrollBar()->value();
    // Row positions count from the top of the scrolled content, as the scroll bar's value does.
    // The box is fully in sight when its top is not above that value and its bottom not below
    // value plus viewport.
    EXPECT_GE(box->y(), top);
    EXPECT_LE(box->y() + box->height(), top + viewport);

    // The details are the last row, so going to the end brings them near and ends the editors'
    // wait.
    view->scrollView()->verticalScrollBar()->setValue(view->scrollView()->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_FALSE(details->editorsWait());
    for (const QWidget *editor : details->shownEditors())
        EXPECT_TRUE(editor->isVisible());
    const QString text = comments->webView()->toPlainText();
    EXPECT_TRUE(text.contains(u"Comment 0 says"_s));
    EXPECT_TRUE(text.contains(u"Comment 299 says"_s));
    // Counting the phrase shows that adding comments in steps neither dropped one nor added one
    // twice.
    EXPECT_EQ(text.count(u"says something"_s), 300);
}

// Selecting all of the comments selects every one of them, also those not laid out yet.
TEST_F(IssueDetailViewTest, SelectingAllTheCommentsTakesThemAll)
{
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    shown->setIssue(issueWithComments(u"ABC-4"_s, 4, 300));
    auto *comments = static_cast<IssueDetailCommentsTableCellView *>(controller->cell(IssueDetailCellType::comments));
    ASSERT_TRUE(comments);
    ASSERT_TRUE(waitFor([&] { return comments->laidOutCommentCount() > 0; }));
    // Some comments must still be waiting, or Ctrl+A would have nothing more to lay out.
    ASSERT_LT(comments->laidOutCommentCount(), comments->commentCount());
    comments->webView()->setFocus();
    QTest::keyClick(comments->webView(), Qt::Key_A, Qt::ControlModifier);
    // Checked straight after the key press: the waiting comments have to be laid out before the
    // selection is made, or it would end at the last one present.
    EXPECT_EQ(comments->laidOutCommentCount(), comments->commentCount());
    EXPECT_TRUE(comments->webView()->textCursor().selectedText().contains(u"Comment 299 says"_s));
}

// A double click on a picture opens one preview, and a later click brings that one forward;
// Ctrl+W and Escape close it.
TEST_F(IssueDetailViewTest, APictureHasOnePreviewThatCtrlWAndEscapeClose)
{
    // The issue's refresh stays in flight: neither an error sheet nor a new copy of the
    // issue comes between the clicks.
    client->setHolding(true);
    QTemporaryDir cache;
    // The downloader gets no client, only a cache directory of the test's own, so the picture has
    // to be found there.
    controller->setAttachmentDownloader(new AttachmentDownloader(nullptr, cache.path(), controller));
    Issue *issue = makeIssue(u"ABC-9"_s, 9);
    auto *picture = static_cast<Attachment *>(main().insertNewObject(Attachment::entityDescription()));
    picture->setId(501);
    picture->setFilename(u"shot.png"_s);
    picture->setMimeType(u"image/png"_s);
    picture->setContent(u"https://jira.example.com/secure/attachment/501/shot.png"_s);
    issue->addToAttachments(picture);
    ASSERT_TRUE(main().save().ok());
    // Its copy is on disk already.
    const QString copy = AttachmentTableCellViewModel(picture, 0, nullptr).localFilePath(cache.path()).value();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
    // A real image is written to the very path the tile computes for it, so the preview finds its
    // copy without a download.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(copy));
    shown->setIssue(issue);
    QCoreApplication::processEvents();
    QWidget *row = controller->cell(IssueDetailCellType::attachments);
    ASSERT_TRUE(row);
    auto *tile = row->findChild<AttachmentCollectionViewItem *>();
    ASSERT_TRUE(tile);
    // Counts visible top-level windows by object name. A preview that was closed but not deleted
    // yet is therefore not counted.
    const auto previews = [] {
        int open = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            open += window->objectName() == u"IssueDetailViewController.preview"_s && window->isVisible();
        return open;
    };

    // What a double click delivers: press, release, double click, release; the second press
    // lands on the window of the tile, which the window manager makes active again.
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return previews() > 0; }));
    // The first click's preview may have taken the activation. The window is made active again, so
    // that the second press arrives as it would on a desktop.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    QTest::mouseDClick(tile, Qt::LeftButton);
    QTest::mouseRelease(tile, Qt::LeftButton);
    // Gives a wrongly opened second preview time to appear, since the count right after the click
    // could still be 1.
    QTest::qWait(50);
    EXPECT_EQ(previews(), 1);
    // The guarded pointer turns null when the dialog is deleted, so it does not dangle after the
    // preview closes.
    QPointer<QDialog> preview = controller->preview(501);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(QTest::qWaitForWindowActive(preview)) << "in front, with the keys";
    QTest::mouseClick(tile, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(previews(), 1);
    // The preview is looked up by attachment id. Getting the same dialog shows that it was reused
    // and not closed and replaced.
    EXPECT_EQ(controller->preview(501), preview.data()) << "the open one, brought forward";

    QTest::keyClick(preview, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return previews() == 0; })) << "Ctrl+W";

    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return previews() == 1; }));
    // Looked up again, because the preview opened by this click need not be the dialog that Ctrl+W
    // closed.
    preview = controller->preview(501);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return previews() == 0; })) << "Escape";
}

// Pages that the text view took seconds to minutes to lay out, as a description and as a
// comment of an issue in the real issue detail: each shows with the event loop never
// stalled (a generous bound: they stalled it far longer).
TEST_F(IssueDetailViewTest, AHostileDescriptionOrCommentDoesNotStallTheWindow)
{
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    const QString paragraph = u"<p>A line of a pasted log, long enough to wrap in the pane: 2026-12-01 10:00:00 INFO sync.</p>"_s;
    // Each table sits in a cell of the one before, 24 levels deep, with an x at each level.
    const QString tables = u"<table><tr><td>x"_s.repeated(24) + u"</td></tr></table>"_s.repeated(24);
    // 50,000 div elements, each holding a b, make 100,000 levels of nesting.
    const QString elements = u"<div><b>x"_s.repeated(50000) + u"</b></div>"_s.repeated(50000);
    // 50 * 1024 * 1024 is 52,428,800 characters. The division rounds down to whole paragraphs, so
    // the text ends just below that.
    const QString large = paragraph.repeated(50 * 1024 * 1024 / paragraph.size());
    struct Case
    {
        const char *name;
        QString description;
        QString comment;
    };
    // The first two cases swap the pages, as the description and the comments are shown by
    // different rows, and each has to cope with both.
    const Case cases[] = {
        { "24 nested tables and 100,000 nested elements", tables, elements },
        { "100,000 nested elements and 24 nested tables", elements, tables },
        { "a 50 MB description and comment", large, large },
    };
    qint64 id = 60;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Raised before use, so the issues are ABC-61 to ABC-63. One store holds all three, and
        // each needs an id of its own.
        ++id;
        Issue *issue = issueWithComments(u"ABC-%1"_s.arg(id), id, 1);
        issue->setExplanation(u"Look"_s);
        issue->setExplanationHTML(c.description);
        issue->sortedComments().first()->setBody(c.comment);
        ASSERT_TRUE(main().save().ok());
        LongestPause pause;
        // The issue is set from within the event loop, so a stall shows up as a pause between its
        // turns. The lambda refers to the loop's variable, which stays alive through the waits
        // below.
        QTimer::singleShot(0, view, [&] { shown->setIssue(issue); });
        auto *description = static_cast<IssueDetailDescriptionTableCellView *>(controller->cell(IssueDetailCellType::description));
        auto *comments = static_cast<IssueDetailCommentsTableCellView *>(controller->cell(IssueDetailCellType::comments));
        EXPECT_TRUE(waitFor([&] {
            // The cells are looked up in each check, because the rows may be made or changed while
            // the loop runs.
            description = static_cast<IssueDetailDescriptionTableCellView *>(controller->cell(IssueDetailCellType::description));
            comments = static_cast<IssueDetailCommentsTableCellView *>(controller->cell(IssueDetailCellType::comments));
            // An x stands for the nested pages and "pasted log" for the large one. The cell is
            // tested first, so the null page passed along with a null cell is not used.
            const auto shows = [](IssueDetailTableCellView *cell, ZuvoWebView *page) {
                return cell && (page->toPlainText().contains(u'x') || page->toPlainText().contains(u"pasted log"_s));
            };
            return shows(description, description ? description->webView() : nullptr)
                && shows(comments, comments ? comments->webView() : nullptr);
        }, 10000));
        // Laying out may go on after the first text shows, and a stall in that part counts as
        // well.
        QTest::qWait(200);
        EXPECT_LT(pause.milliseconds(), 1500) << "the window stalled";
    }
}

// The comment box grows with its text inside the detail's scroll area, which has to follow the
// cursor: typing or pasting past the bottom of the window, or jumping to the text's end, leaves
// the cursor in sight.
TEST_F(IssueDetailViewTest, TheScrollAreaFollowsTheCursorOfAGrowingCommentBox)
{
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) { return FakeJiraClient::Answer { std::nullopt, 0, ZuvoDataKitError::empty() }; });
    // A low window, so that the growing box soon reaches below its edge.
    view->resize(600, 500);
    shown->setIssue(issueWithComments(u"ABC-1"_s, 1, 3));
    auto *box = static_cast<IssueDetailTypeCommentTableCellView *>(controller->cell(IssueDetailCellType::typeComment));
    TextView *text = box->commentTextView();
    QScrollArea *area = view->scrollView();
    // The caret is given in the text view's coordinates and is mapped to the scroll area's. Its
    // whole rectangle has to lie inside, so a caret cut off at the edge fails.
    const auto cursorInSight = [&] {
        QCoreApplication::processEvents();
        const QRect caret = text->cursorRect();
        const QRect inArea(text->viewport()->mapTo(area->viewport(), caret.topLeft()), caret.size());
        return area->viewport()->rect().contains(inArea);
    };
    // The box is brought into view and checked first, so that a later failure is due to the
    // growing text.
    area->ensureWidgetVisible(text);
    text->setFocus();
    ASSERT_TRUE(cursorInSight());

    QTest::keyClicks(text, u"first"_s);
    // 30 more lines in a window 500 pixels high push the cursor past the bottom edge again and
    // again.
    for (int line = 0; line < 30; ++line) {
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, u"line"_s);
    }
    EXPECT_TRUE(waitFor(cursorInSight)) << "typed past the bottom";

    // The way back matters too: the start of the text has by now scrolled out at the top.
    QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(waitFor(cursorInSight)) << "back at the start";

    // 200 lines arrive in a single change, so the box grows far in one step, and the area has to
    // scroll to where the cursor is after that growth.
    QApplication::clipboard()->setText(QString(u"pasted words\n"_s).repeated(200));
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(waitFor(cursorInSight)) << "after a long paste";
}
