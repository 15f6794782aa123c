// The cards' icons and avatars: asked for once per address through the image loader, in the
// form the cards show them, signed only for the site; a row is painted again when an image
// it shows arrives, and no other row is.
#include "BoardModuleFixture.h"

#include "Accounts/AccountManager.h"
#include "Model/IssueType.h"
#include "Model/Priority.h"
#include "Model/User.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionDataTaskMock.h"
#include "UI/ImageLoader.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEvent>

namespace {

using BoardViews::BoardModuleTest;

// Keeps every request and answers it with a small PNG when the test says so.
class HeldImageSession final : public URLSessionProtocol
{
public:
    // A request with its completion handler. Entries stay in the list after they are answered, so
    // the list's size counts the data tasks asked for so far.
    struct Held
    {
        URLRequest request;
        URLSessionCompletionHandler done;
    };

    // Returns without calling the handler, so no image arrives until the test calls answer(). That
    // gap lets the test look at the requests first and then tie a repaint to one image.
    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(
        const URLRequest &request, URLSessionCompletionHandler completionHandler) override
    {
        held.append({ request, std::move(completionHandler) });
        return std::make_shared<URLSessionDataTaskMock>();
    }
    // Uploads are neither kept nor answered: the handler is dropped, and the request does not show
    // up in addresses().
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(
        const URLRequest &, const std::optional<QByteArray> &, URLSessionCompletionHandler) override
    {
        return std::make_shared<URLSessionDataTaskMock>();
    }
    DataKitResult<QByteArray> createBodyWithParameters(const std::optional<QVariantMap> &, const QString &,
        const std::optional<QList<QUrl>> &, const QString &) override
    {
        return QByteArray();
    }

    // Sorted, because the order of the requests depends on how the cards are painted. Duplicates
    // are kept, so an address asked for twice makes the list longer and fails the comparison.
    QStringList addresses() const
    {
        QStringList urls;
        for (const Held &request : held)
            urls.append(request.request.url.toString());
        urls.sort();
        return urls;
    }
    // Compares the path alone, so "/avatars/ann.png" finds the request that ends in "?format=png".
    // The first match wins. The pointer leads into the list and may dangle once another request is
    // appended.
    const Held *find(const QString &path) const
    {
        for (const Held &request : held)
            if (request.request.url.path() == path)
                return &request;
        return nullptr;
    }
    // With a response of 200, or with none, as the session's test double answers.
    void answer(const QString &path, bool withResponse = true)
    {
        const Held *request = find(path);
        // A failed assertion here leaves answer() but not the test that called it.
        ASSERT_TRUE(request) << qPrintable(path);
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Runs the handler at once, on the caller's stack; the entry itself stays in the list.
        request->done(png,
            withResponse ? std::optional<URLResponse>(URLResponse(request->request.url, 200)) : std::nullopt,
            std::nullopt);
    }

    QList<Held> held;
};

// The region painted on a widget since the last clear.
class PaintRecorder final : public QObject
{
public:
    explicit PaintRecorder(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Regions add up over several paint events, so the test has to clear them between two
        // images.
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // The event is passed on, so the widget still paints itself and asks for its images as
        // usual.
        return false;
    }
    QRegion painted;
};

TEST_F(BoardModuleTest, CardsLoadTheirImagesOnceAndRepaintOnlyTheRowsThatShowThem)
{
    auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    CurrentAccountValues site;
    site.hostname = QStringLiteral("jira.example.test");
    site.username = QStringLiteral("ann");
    site.password = QStringLiteral("secret");
    site.accountType = AccountType::server;
    site.authenticationType = AuthenticationType::basic;
    accounts->setCurrentAccountValues(site);
    auto session = std::make_shared<HeldImageSession>();
    ImageLoader loader(session, accounts);
    imageLoader = &loader;

    IssueType *bug = IssueType::insertNew(context());
    bug->setIconUrl(QStringLiteral("https://jira.example.test/images/icons/bug.png"));
    Priority *high = Priority::insertNew(context());
    high->setIconUrl(QStringLiteral("https://cdn.other.test/priorities/high.png"));
    User *ann = User::insertNew(context());
    ann->setDisplayName(QStringLiteral("Ann"));
    ann->setAvatarUrl(QStringLiteral("https://jira.example.test/avatars/ann.png"));
    // The three cards differ in what they show: A-1 has the icon, the priority and the avatar, A-2
    // shares the icon, and A-3 has none of them. Four uses of an image should therefore make three
    // requests.
    Issue *first = card(1, QStringLiteral("A-1"), todo);
    first->setIssueType(bug);
    first->setPriority(high);
    first->setAssignee(ann);
    card(2, QStringLiteral("A-2"), todo)->setIssueType(bug);
    card(3, QStringLiteral("A-3"), todo);
    open();
    ASSERT_EQ(keys(0), (QStringList { QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3") }));

    // Each address once, however often the cards were painted: the avatar as a PNG, the
    // icons as PNGs at the largest size.
    table(0)->viewport()->repaint();
    EXPECT_EQ(session->addresses(),
        (QStringList { QStringLiteral("https://cdn.other.test/priorities/high.png?size=xxxlarge&format=png"),
            QStringLiteral("https://jira.example.test/avatars/ann.png?format=png"),
            QStringLiteral("https://jira.example.test/images/icons/bug.png?size=xxxlarge&format=png") }));
    EXPECT_TRUE(session->find(QStringLiteral("/avatars/ann.png"))->request.value("Authorization"));
    EXPECT_FALSE(session->find(QStringLiteral("/priorities/high.png"))->request.value("Authorization"))
        << "the credentials go to the site's own host only";

    // In viewport coordinates, like the paint regions recorded below, so the two can be
    // intersected directly.
    const auto rowRect = [&](int row) { return table(0)->visualRect(rows(0)->index(row, 0)); };
    // Installed after the first full repaint, which would otherwise count as a paint of all three
    // rows.
    PaintRecorder recorder(table(0)->viewport());
    session->answer(QStringLiteral("/avatars/ann.png"));
    settle();
    EXPECT_TRUE(recorder.painted.intersects(rowRect(0))) << "the assignee's card shows the avatar";
    EXPECT_FALSE(recorder.painted.intersects(rowRect(1)));
    EXPECT_FALSE(recorder.painted.intersects(rowRect(2)));
    // The image is looked up under the full address that was requested, query included.
    IssueCardImageLoader *images = columnController(0)->imageLoader();
    ASSERT_TRUE(images);
    EXPECT_FALSE(images->image(QUrl(QStringLiteral("https://jira.example.test/avatars/ann.png?format=png"))).isNull());

    // Without this, the avatar's repaint of the first row would already satisfy the icon's check
    // on that row.
    recorder.painted = QRegion();
    session->answer(QStringLiteral("/images/icons/bug.png"), false);
    settle();
    EXPECT_TRUE(recorder.painted.intersects(rowRect(0)));
    EXPECT_TRUE(recorder.painted.intersects(rowRect(1)));
    EXPECT_FALSE(recorder.painted.intersects(rowRect(2))) << "a card without the icon is left alone";
    // The rows repainted after the two answers could have asked again; the count is still the
    // first three requests, the unanswered priority icon among them.
    EXPECT_EQ(session->held.size(), 3) << "an image that came is not asked for again";
}

} // namespace
