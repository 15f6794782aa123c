#include "CreateIssueTestSupport.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Permission.h"
#include "Model/Status.h"
#include "Modules/CreateIssue/Views/SmallAttachmentCollectionViewItem.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenter.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterDelegate.h"
#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"
#include "Modules/KanbanColumn/Views/KanbanColumnWireframe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

using namespace CreateIssueTesting;
using namespace Qt::StringLiterals;

namespace {

class NoBoard final : public KanbanColumnPresenterDelegate
{
public:
    std::shared_ptr<KanbanMainWindowPresenterProtocol> mainWindowPresenter() const override { return nullptr; }
    void syncShownBoardOrProject() override { }
    void moveSelectionLeftOf(KanbanColumnPresenterProtocol *, int) override { }
    void moveSelectionRightOf(KanbanColumnPresenterProtocol *, int) override { }
    void reloadBacklogAndIssueDetails(const QList<Issue *> &) override { }
    void stopAutoscroll() override { }
};

class NewIssueRowOnTheBoardTest : public CreateIssueTest
{
protected:
    // A board of one column whose project lets issues be created, its column shown.
    void openColumn()
    {
        Board *board = Board::create(u"Zuvo board"_s, 1, main());
        board->addToProjects(zuvo);
        Permission *create = Permission::insertNew(main());
        create->setKey(u"CREATE_ISSUES"_s);
        create->setHavePermission(true);
        zuvo->addToPermissions(create);
        Status *todo = Status::create(1, main());
        todo->setName(u"To Do"_s);
        Column *column = Column::insertNew(main());
        column->setName(u"To Do"_s);
        column->setBoard(board);
        column->addToStatus(todo);
        ASSERT_TRUE(main().save().ok());

        owner = std::make_shared<NoBoard>();
        wireframe = std::make_unique<KanbanColumnWireframe>(client);
        module = wireframe->createModule(column, board, client, owner);
        controller = qobject_cast<KanbanColumnViewController *>(module.viewController);
        ASSERT_NE(controller, nullptr);
        controller->resize(300, 700);
        controller->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller));
    }

    std::shared_ptr<NoBoard> owner;
    std::unique_ptr<KanbanColumnWireframe> wireframe;
    KanbanColumnModule module;
    KanbanColumnViewController *controller = nullptr;
};

} // namespace

// A board column's add button shows the inline row at the top of the column, as high as its
// content; the row leaves the column when the pending issue goes, and comes back, whole, for
// the next one.
TEST_F(NewIssueRowOnTheBoardTest, TheAddButtonShowsTheRowAtTheTop)
{
    ASSERT_NO_FATAL_FAILURE(openColumn());
    QToolButton *add = controller->rootView()->addIssueButton();
    ASSERT_TRUE(add->isVisible()) << "the add button shows once the row exists";

    add->click();
    QTest::qWait(50);
    QWidget *row = controller->newIssueRowView();
    ASSERT_NE(row, nullptr);
    KanbanColumnTableView *table = controller->rootView()->tableView();
    EXPECT_EQ(table->indexWidget(table->model()->index(0, 0)), row);
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->geometry().top(), table->visualRect(table->model()->index(0, 0)).top());
    const int before = table->visualRect(table->model()->index(0, 0)).height();
    EXPECT_GE(before, 80);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->findChild<QWidget *>(u"NewIssueTableCellView.summaryTextView"_s)->hasFocus(); }, 1000))
        << "typing goes to the summary";

    // The delete button: the pending issue goes, the row waits hidden and is not deleted.
    QPointer<QWidget> kept(row);
    row->findChild<QToolButton *>(u"NewIssueTableCellView.deleteButton"_s)->click();
    QTest::qWait(50);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(row->isVisible());
    EXPECT_EQ(table->model()->rowCount(), 0);

    add->click();
    QTest::qWait(50);
    ASSERT_TRUE(kept);
    EXPECT_EQ(table->indexWidget(table->model()->index(0, 0)), row);
    EXPECT_TRUE(row->isVisible());
    delete controller;
}

// From the keyboard alone: Return ends the summary in the first editor, and Tab goes on
// through the editors to the Add button, never out of the row before it.
TEST_F(NewIssueRowOnTheBoardTest, TabGoesFromTheSummaryThroughTheEditorsToAdd)
{
    ASSERT_NO_FATAL_FAILURE(openColumn());
    controller->rootView()->addIssueButton()->click();
    QWidget *row = controller->newIssueRowView();
    ASSERT_NE(row, nullptr);
    QWidget *summary = row->findChild<QWidget *>(u"NewIssueTableCellView.summaryTextView"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->hasFocus(); }, 1000));
    QTest::keyClicks(summary, u"Keyboard only"_s);
    QTest::keyClick(summary, Qt::Key_Return);
    QWidget *add = row->findChild<QWidget *>(u"NewIssueTableCellView.addIssueButton"_s);
    ASSERT_TRUE(add);
    QStringList path;
    for (int step = 0; step < 8 && QApplication::focusWidget() != add; ++step) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused && row->isAncestorOf(focused))
            << "the focus left the row after " << path.join(u" > "_s).toStdString() << " for " << (focused ? focused->metaObject()->className() : "none") << " " << (focused ? focused->objectName().toStdString() : "");
        path.append(focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), add) << path.join(u" > "_s).toStdString();
    delete controller;
}

// A picture's thumbnail is read off the main thread: the item shows the file's icon at once
// and the picture when it has come.
TEST_F(NewIssueRowOnTheBoardTest, AttachmentThumbnailsComeOffTheMainThread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"screen.png"_s);
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(QColor(52, 120, 246));
    ASSERT_TRUE(picture.save(path));

    SmallAttachmentCollectionViewItem item;
    QElapsedTimer timer;
    timer.start();
    item.configure(QUrl::fromLocalFile(path));
    EXPECT_FALSE(item.hasThumbnail()) << "nothing was read on the main thread";
    EXPECT_FALSE(item.attachmentImageView()->pixmap().isNull()) << "the icon of its type stands in";
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.hasThumbnail(); }, 5000));
    EXPECT_EQ(item.attachmentImageView()->pixmap().deviceIndependentSize().toSize(),
        SmallAttachmentCollectionViewItem::thumbnailSize);

    // A file that is no picture keeps its icon.
    const QString text = dir.filePath(u"notes.txt"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("notes");
    file.close();
    SmallAttachmentCollectionViewItem other;
    other.configure(QUrl::fromLocalFile(text));
    QTest::qWait(100);
    EXPECT_FALSE(other.hasThumbnail());
}
