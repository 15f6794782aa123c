/*
 * Parses Atom-style XML and checks the events that come back, one for each entry, with absent
 * elements left as empty optionals. Parser objects are used for several documents in a row, so
 * nothing may carry over between calls. A feed without entries succeeds with an empty list,
 * whereas broken XML gives an error.
 */
#include "Conversion/XMLActivityParser.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// EXPECT is used because ASSERT cannot return from a function that has a value. If the file does
// not open, the data is empty, which parses to no events, and the size check in the test fails as
// well.
QByteArray feed()
{
    // The macro has to be a string literal, since it is joined to the path by literal
    // concatenation.
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/conversion/activity-feed.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(XMLActivityParser, ReadsEveryEntryOfAFeed)
{
    XMLActivityParser parser;
    const auto result = parser.parse(feed());
    ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
    const QList<ActivityEvent> &events = result.value();
    ASSERT_EQ(events.size(), 2);

    // The expected event is built whole and compared in one step, so text that lands in a wrong
    // field fails the comparison too.
    ActivityEvent first;
    first.id = u"urn:uuid:1111-final"_s; // an id after the object, still in the entry, wins
    first.title = u"Ann Lee commented on ABC-1"_s;
    first.authorName = u"Ann Lee"_s;
    first.authorEmail = u"ann@example.com"_s;
    first.authorUsername = u"ann"_s;
    first.authorAvatar = u"https://jira.example.com/avatar/ann-48.png"_s; // the last author link
    first.published = u"2020-12-14T12:00:00.000Z"_s;
    first.objectTitle = u"ABC-1"_s;
    first.objectSummary = u"Crash on start"_s;
    first.activity = u"post"_s;
    EXPECT_EQ(events.at(0), first);

    const ActivityEvent &second = events.at(1);
    EXPECT_EQ(second.id, u"urn:uuid:2222"_s);
    EXPECT_EQ(second.objectTitle, u"ABC-2"_s);
    EXPECT_EQ(second.activity, u"update"_s);
    EXPECT_EQ(second.authorAvatar, std::nullopt); // no link inside the author
    EXPECT_EQ(second.objectSummary, std::nullopt);
}

TEST(XMLActivityParser, EachDocumentStartsAfresh)
{
    XMLActivityParser parser;
    ASSERT_TRUE(parser.parse(feed()).ok());
    // This entry has no author element, so an author left over from the fixture feed would show in
    // the last check.
    const auto second = parser.parse(
        "<feed><entry><id>only</id><title>One</title></entry></feed>");
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(second.value().size(), 1);
    EXPECT_EQ(second.value().first().id, u"only"_s);
    EXPECT_EQ(second.value().first().authorName, std::nullopt);
}

TEST(XMLActivityParser, EmptyFeedsAndMalformedFeeds)
{
    XMLActivityParser parser;
    // Zero bytes count as an empty feed, not as broken XML. In the second case the id and title
    // belong to the feed itself and must not produce an event.
    const QList<std::pair<const char *, QByteArray>> empty = {
        {"no data", QByteArray()},
        {"no entries", "<feed><id>x</id><title>Feed</title></feed>"},
    };
    for (const auto &[name, data] : empty) {
        SCOPED_TRACE(name);
        const auto result = parser.parse(data);
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(result.value().isEmpty());
    }
    // Mended: a broken document is an error, not the entries read before the break.
    const QList<std::pair<const char *, QByteArray>> malformed = {
        {"cut off", "<feed><entry><id>1</id></entry><entry><id>2</id>"},
        {"mismatched tag", "<feed><entry><id>1</id></entry><entry><id>2</title></entry></feed>"},
        {"not XML", "{\"values\": []}"},
    };
    for (const auto &[name, data] : malformed) {
        SCOPED_TRACE(name);
        const auto result = parser.parse(data);
        // Fatal, because error() is read next and needs a failed result.
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.error().message.isEmpty());
    }
}
