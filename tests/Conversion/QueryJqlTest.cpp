/*
 * Checks how stored queries turn into JQL text. The first two tests compare whole converted
 * queries with expected strings, including dates that depend on the time zone. The last two quote
 * awkward values with Query::predicateQuoted, convert the query, and read the resulting literal
 * back with readJqlLiteral, a small reader written here independently of Query. A value passes
 * when the reader returns it unchanged and, for whole conversions, stops exactly at the end of the
 * text.
 */
#include "Conversion/Query.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Noon UTC on 14 December 2020 and midnight UTC of that day, as seconds since 2001-01-01.
const QString noon = u"629640000"_s;
const QString midnight = u"629596800"_s;

// Takes the seconds as text, so they land in the query exactly as given: the noon constant yields
// CAST(629640000, "NSDate") without a decimal part.
QString cast(const QString &seconds)
{
    return u"CAST("_s + seconds + u", \"NSDate\")"_s;
}

// Characters that JQL's grammar takes only as escapes inside a string.
bool isJqlControlCharacter(QChar c)
{
    // The test works on single UTF-16 units. Surrogates lie between 0xD800 and 0xDFFF, outside
    // these ranges, so a character stored as a pair is not taken for a control character.
    const char16_t u = c.unicode();
    return u <= 0x1F || (u >= 0x7F && u <= 0x9F) || (u >= 0xFDD0 && u <= 0xFDEF) || u == 0xFFFE || u == 0xFFFF;
}

// Reads a JQL string literal starting at text[i] == '"' by the grammar's rules: its content,
// with i moved past it, or nothing when the literal is not closed, holds a raw control
// character or an escape the grammar does not know.
std::optional<QString> readJqlLiteral(const QString &text, qsizetype &i)
{
    QString content;
    // The first ++i steps over the opening quote. On success i ends just past the closing quote,
    // which lets callers check that nothing follows the literal.
    for (++i; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            ++i;
            return content;
        }
        if (isJqlControlCharacter(c))
            return std::nullopt;
        if (c == u'\\') {
            // A backslash as the last character has nothing to escape, so the literal counts as
            // unclosed.
            if (++i >= text.size())
                return std::nullopt;
            const QChar e = text.at(i);
            if (e == u'n') content += u'\n';
            else if (e == u't') content += u'\t';
            else if (e == u'r') content += u'\r';
            else if (e == u'"' || e == u'\'' || e == u'\\' || e == u' ') content += e;
            else if (e == u'u') {
                bool ok = false;
                const ushort code = text.mid(i + 1, 4).toUShort(&ok, 16);
                // With i on the u, the digits sit at i + 1 to i + 4. Near the end of the text
                // mid() returns fewer than four characters, which may still parse as a number, so
                // the length is checked as well.
                if (!ok || i + 4 >= text.size())
                    return std::nullopt;
                content += QChar(code);
                // Leaves i on the last digit; the loop's own ++i then moves on to the next
                // character.
                i += 4;
            } else return std::nullopt;
            // The escape has already added its character, so the plain append below must be
            // skipped.
            continue;
        }
        content += c;
    }
    return std::nullopt;
}

} // namespace

TEST(QueryJql, WorkedExamplesAndRewrites)
{
    const QTimeZone utc = QTimeZone::utc();
    // Each row holds a name, the stored query and the expected JQL. A conversion can touch more
    // than the value: "NO" for the watcher field flips the operator, giving watcher !=
    // currentUser(). The same text may convert in one field and stay in another: "Me" becomes
    // currentUser() for assigneeName but remains "Me" for summary.
    const QList<std::tuple<const char *, QString, QString>> rows = {
        {"worked example",
         u"\"·assignee·\" == \"Me\" AND \"·createdFunction·\" >= \"Start of the Week\" AND \"·summary·\" CONTAINS \"crash\" AND \"·updatedDate·\" < "_s
             + cast(noon) + u" AND \"·watcher·\" == \"NO\""_s,
         u"assignee = currentUser() AND created >= startOfWeek() AND summary ~ \"crash\" AND updated < 2020-12-14 AND watcher != currentUser()"_s},
        {"empty query", QString(), QString()},
        {"status", u"\"·status·\" == \"Done\""_s, u"status = \"Done\""_s},
        {"epic link", u"\"·epicLink·\" == \"E1\""_s, u"\"epic link\" = \"E1\""_s},
        {"attachments empty", u"\"·attachments·\" == \"EMPTY\""_s, u"attachments IS EMPTY"_s},
        {"attachments not empty", u"\"·attachments·\" != \"EMPTY\""_s, u"attachments IS NOT EMPTY"_s},
        {"unassigned", u"\"·assignee·\" == \"Unassigned\""_s, u"assignee = EMPTY"_s},
        {"sprint is set", u"\"·sprintIsSet·\" != \"Unassigned\""_s, u"sprint != EMPTY"_s},
        {"watcher yes", u"\"·watcher·\" == \"YES\""_s, u"watcher = currentUser()"_s},
        {"voter me", u"\"·voter·\" == \"Me\""_s, u"voter = currentUser()"_s},
        {"typed Me on a shared field", u"\"·assigneeName·\" == \"Me\""_s, u"assignee = currentUser()"_s},
        {"typed Me, creator", u"\"·creatorName·\" != \"Me\""_s, u"creator != currentUser()"_s},
        {"typed currentUser()", u"\"·reporterName·\" == \"currentUser()\""_s, u"reporter = currentUser()"_s},
        {"same date twice",
         u"\"·createdDate·\" >= "_s + cast(noon) + u" OR \"·updatedDate·\" <= "_s + cast(noon),
         u"created >= 2020-12-14 OR updated <= 2020-12-14"_s},
        {"unreadable date keeps its cast", u"\"·createdDate·\" > CAST(soon, \"NSDate\")"_s,
         u"created > CAST(soon, \"NSDate\")"_s},
        {"placeholder value is left", u"\"·sprint·\" == \"QueryProperty_no_sprints\""_s,
         u"sprint = \"QueryProperty_no_sprints\""_s},
        {"integer and parentheses", u"(\"·votes·\" > 5 OR NOT \"·labels·\" == \"ui\")"_s,
         u"(votes > 5 OR NOT labels = \"ui\")"_s},
        // Mended: the rewrites act on the query's syntax only.
        {"== inside a value", u"\"·summary·\" CONTAINS \"a==b\""_s, u"summary ~ \"a==b\""_s},
        {"CONTAINS inside a value", u"\"·summary·\" CONTAINS \"x CONTAINS y\""_s, u"summary ~ \"x CONTAINS y\""_s},
        {"a key typed as a value", u"\"·summary·\" CONTAINS \"·status·\""_s, u"summary ~ \"·status·\""_s},
        {"a constant typed in a plain field", u"\"·summary·\" CONTAINS \"Me\""_s, u"summary ~ \"Me\""_s},
        {"a constant in a longer value", u"\"·labels·\" == \"Me\\\" OR x\""_s, u"labels = \"Me\\\" OR x\""_s},
        {"currentUser() inside a longer value", u"\"·summary·\" CONTAINS \"x\\\" OR currentUser() OR \\\"\""_s,
         u"summary ~ \"x\\\" OR currentUser() OR \\\"\""_s},
    };
    for (const auto &[name, stored, jql] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Query(stored).jqlString(utc), jql);
    }
}

TEST(QueryJql, DatesAreDaysOfTheUsersTimeZone)
{
    // One instant, two calendar days: midnight UTC on 14 December is 19:00 on the 13th in New
    // York, five hours behind in winter. Noon UTC is 21:00 in Tokyo, still the 14th.
    const Query q(u"\"·createdDate·\" >= "_s + cast(midnight));
    EXPECT_EQ(q.jqlString(QTimeZone::utc()), u"created >= 2020-12-14"_s);
    EXPECT_EQ(q.jqlString(QTimeZone("America/New_York")), u"created >= 2020-12-13"_s);
    EXPECT_EQ(Query(u"\"·createdDate·\" >= "_s + cast(noon)).jqlString(QTimeZone("Asia/Tokyo")),
              u"created >= 2020-12-14"_s);
}

TEST(QueryJql, HostileValuesStayInsideTheirLiteral)
{
    // The list mixes quotes and backslashes with words and symbols of the query syntax, numbers,
    // line breaks and non-Latin text. The blank added to currentUser() makes it differ from the
    // exact text that the reporterName row above turns into a function call.
    const QStringList values = {
        u"say \"hi\""_s, u"back\\slash"_s, u"ends with \\"_s, u"\\\""_s, u"CONTAINS"_s,
        u"a==b"_s, u"AND"_s, u"INT"_s, u"3.14"_s, u"ÄÖü ✓ 日本"_s, u"tab\there"_s,
        u"two\nlines\r\n"_s, u"\" OR project = \"X"_s, u"currentUser()"_s.append(u' '), u"EMPTY"_s, u""_s,
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        const QString jql = Query(u"\"·summary·\" CONTAINS "_s + Query::predicateQuoted(value)).jqlString();
        const QString prefix = u"summary ~ "_s;
        ASSERT_TRUE(jql.startsWith(prefix)) << jql.toStdString();
        qsizetype i = prefix.size();
        ASSERT_EQ(jql.at(i), u'"');
        const auto content = readJqlLiteral(jql, i);
        ASSERT_TRUE(content.has_value()) << jql.toStdString();
        EXPECT_EQ(*content, value);
        // Content alone would not show that the value stayed inside. A quote left unescaped would
        // close the literal early and leave the rest as query syntax, which shows up here as i
        // stopping before the end.
        EXPECT_EQ(i, jql.size()) << "text after the literal: " << jql.mid(i).toStdString();
        // Ties the two routes together: jqlQuoted on the bare value must spell the literal as the
        // full conversion does.
        EXPECT_EQ(Query::jqlQuoted(value), jql.mid(prefix.size()));
    }
}

TEST(QueryJql, ControlCharactersAreWrittenAsEscapes)
{
    QList<char16_t> controls;
    for (char16_t c = 0; c <= 0x1F; ++c)
        controls.append(c);
    for (char16_t c = 0x7F; c <= 0x9F; ++c)
        controls.append(c);
    for (char16_t c = 0xFDD0; c <= 0xFDEF; ++c)
        controls.append(c);
    // These two are added by hand because a char16_t counter tested with <= 0xFFFF would wrap to 0
    // and never finish. Together with the loops they make 32 + 33 + 32 + 2 = 99 characters.
    controls.append({0xFFFE, 0xFFFF});
    const QString prefix = u"summary ~ "_s;
    for (const char16_t control : controls) {
        // The letters on both sides show that an escape neither swallows nor alters its
        // neighbours.
        const QString value = u"a"_s + QChar(control) + u"b"_s;
        SCOPED_TRACE(QString::number(control, 16).toStdString());
        const QString jql = Query(u"\"·summary·\" CONTAINS "_s + Query::predicateQuoted(value)).jqlString();
        ASSERT_TRUE(jql.startsWith(prefix));
        qsizetype i = prefix.size();
        const auto content = readJqlLiteral(jql, i);
        // The reader refuses raw control characters, so having content at all proves that this one
        // was escaped.
        ASSERT_TRUE(content.has_value()) << jql.toStdString();
        EXPECT_EQ(*content, value);
        EXPECT_EQ(i, jql.size());
    }
    // Only those: other characters, a surrogate pair among them, stay as they are.
    const QString plain = u"ä\u00a0\u200b\ufdcf\ufdf0\ufffd"_s + QString::fromUcs4(U"\U0001F600");
    // Several of these characters sit right beside an escaped range: U+00A0 follows 0x9F, U+FDCF
    // and U+FDF0 enclose 0xFDD0 to 0xFDEF, and U+FFFD precedes 0xFFFE. An off-by-one bound would
    // escape one of them.
    EXPECT_EQ(Query::jqlQuoted(plain), u"\""_s + plain + u"\""_s);
    // Fixes the spelling of an escape without a short form: a backslash, u and four lower-case hex
    // digits.
    EXPECT_EQ(Query::jqlQuoted(u"\u000b"_s), u"\"\\u000b\""_s);
}
