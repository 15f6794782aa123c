/*
 * Checks the conversion between Jira markup and Markdown in both directions. Tables of single
 * cases pin each construct, including text that must stay as it is; then whole texts go there and
 * back and must return unchanged. Both helpers unwrap a result that holds either the text or an
 * error. The last test hands a list of rules straight to the converter to see how a rule that
 * cannot be used is reported.
 */
#include "Conversion/MarkdownToJiraMarkupConverter.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One conversion and its expected outcome; the name identifies the case when it fails.
struct Row
{
    const char *name;
    QString from;
    QString to;
};

// A failed conversion is reported and yields an empty text, so value() is never called on an
// error. ASSERT cannot be used here because the function returns a value.
QString toMarkdown(const QString &jira)
{
    const auto result = MarkdownToJiraMarkupConverter().jiraToMarkdown(jira);
    EXPECT_TRUE(result.ok());
    return result.ok() ? result.value() : QString();
}

QString toJira(const QString &markdown)
{
    const auto result = MarkdownToJiraMarkupConverter().markdownToJira(markdown);
    EXPECT_TRUE(result.ok());
    return result.ok() ? result.value() : QString();
}

// The folder is a macro that must expand to a string literal, as it is joined to the next literal
// while compiling. The file is opened without the Text flag, which keeps the CRLF line ends that
// one of the documents is there to test.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/conversion/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Jira's "#" carries no number, so the items are counted: "# one", "# two" become "1. one", "2.
// two". Line ends must come through as they were, CRLF included.
TEST(MarkdownToJiraMarkupConverter, JiraToMarkdown)
{
    // Rows with equal sides pin what must not be converted, such as "*b*" with a single character
    // between the stars. "1. step" is plain text in Jira but would be a list in Markdown, so it
    // gets a backslash, "1\. step"; without it, the way back would turn it into "# step".
    const Row rows[] = {
        {"empty", {}, {}},
        {"plain text", u"just text, 3 * 4 = 12"_s, u"just text, 3 * 4 = 12"_s},
        {"bold", u"*bold* word"_s, u"**bold** word"_s},
        {"bold needs two characters", u"*b*"_s, u"*b*"_s},
        {"two bolds", u"*one* and *two*"_s, u"**one** and **two**"_s},
        {"heading", u"h1. Title"_s, u"# Title"_s},
        {"headings in place", u"h2. A\nh2. B"_s, u"## A\n## B"_s},
        {"heading marker only", u"h3. Use h3. here"_s, u"### Use h3. here"_s},
        {"quote", u"bq. Quote"_s, u"> Quote"_s},
        {"code", u"{code}"_s, u"```"_s},
        {"link", u"[Guide|/wiki/guide]"_s, u"[Guide](/wiki/guide)"_s},
        {"image", u"!screen.png!"_s, u"![Image](screen.png)"_s},
        {"numbered list", u"# one\n# two\n"_s, u"1. one\n2. two\n"_s},
        {"numbered list, CRLF", u"# one\r\n# two\r\nafter"_s, u"1. one\r\n2. two\r\nafter"_s},
        {"indented numbered list, CRLF", u" # one\r\n # two\r\n"_s, u" 1. one\r\n 2. two\r\n"_s},
        {"heading, CRLF", u"h1. Title\r\ntext\r\n"_s, u"# Title\r\ntext\r\n"_s},
        {"hash inside a sentence", u"issue # 4 is done"_s, u"issue # 4 is done"_s},
        // Mended faults.
        {"one-item list", u"# only\n"_s, u"1. only\n"_s},
        {"last-line list", u"text\n# last"_s, u"text\n1. last"_s},
        {"two links", u"[a|u1] and [b|u2]"_s, u"[a](u1) and [b](u2)"_s},
        {"exclamations", u"wow!! really!"_s, u"wow!! really!"_s},
        {"code block untouched", u"{code}\n*x* [a|b] !c! bq. y\nh1. z\n{code}"_s, u"```\n*x* [a|b] !c! bq. y\nh1. z\n```"_s},
        {"noformat untouched", u"{noformat}*x* [a|b]{noformat}"_s, u"{noformat}*x* [a|b]{noformat}"_s},
        {"unicode", u"*fett* ümlaut\u00a0*grün*"_s, u"**fett** ümlaut\u00a0**grün**"_s},
        {"quote marker inside a line", u"text bq. Some quote"_s, u"text bq. Some quote"_s},
        {"plain numbered text", u"1. step\n2. step"_s, u"1\\. step\n2\\. step"_s},
        {"linked image", u"[!shot.png!|https://x.org]"_s, u"[![Image](shot.png)](https://x.org)"_s},
        {"quote after leading blanks", u"  bq. Some quote"_s, u"  > Some quote"_s},
        {"quote after a tab", u"\tbq. Some quote"_s, u"\t> Some quote"_s},
        {"markers inside a bold span", u"*some**text*"_s, u"*some**text*"_s},
    };
    for (const Row &row : rows) {
        // Names the row in a failure; EXPECT lets the remaining rows run.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toMarkdown(row.from), row.to);
    }
}

// Some markers mean different things in the two languages, so the output of one rule must not be
// taken for the input of another. "**bold**" becomes "*bold*", which must not go on to "_bold_" as
// italic. "1. one" becomes "# one", which must not go on to "h1. one" as a heading.
TEST(MarkdownToJiraMarkupConverter, MarkdownToJira)
{
    // Fenced and inline code both become {code}, and nothing inside is converted: `**a**` gives
    // {code}**a**{code}. List numbers are dropped, so "10. ten" is "# ten". The backslash of an
    // escaped number is removed again, which undoes what the other direction added.
    const Row rows[] = {
        {"empty", {}, {}},
        {"italic", u"*it*"_s, u"_it_"_s},
        {"bold", u"**bold**"_s, u"*bold*"_s},
        {"bold underscores", u"__bold__"_s, u"*bold*"_s},
        {"emphasis needs two characters", u"**b**"_s, u"**b**"_s},
        {"heading", u"# T"_s, u"h1. T"_s},
        {"headings in place", u"# A\n# B"_s, u"h1. A\nh1. B"_s},
        {"deeper heading", u"### Three"_s, u"h3. Three"_s},
        {"heading marker only", u"# C# tips"_s, u"h1. C# tips"_s},
        {"quote", u"> q"_s, u"bq. q"_s},
        {"dash list", u"- a"_s, u"* a"_s},
        {"plus list", u"+ a"_s, u"* a"_s},
        {"list marker only", u"- a-b"_s, u"* a-b"_s},
        {"bullets are not emphasis", u"* one\n* two"_s, u"* one\n* two"_s},
        {"link", u"[t](u)"_s, u"[t|u]"_s},
        {"image", u"![alt](pic.png)"_s, u"!pic.png!"_s},
        {"inline code", u"`y`"_s, u"{code}y{code}"_s},
        {"CRLF lines", u"# A\r\n- b\r\n> c\r\n"_s, u"h1. A\r\n* b\r\nbq. c\r\n"_s},
        {"hash inside a sentence", u"see # 4"_s, u"see # 4"_s},
        // Mended faults.
        {"digit before a link", u"1[t](u)"_s, u"1[t|u]"_s},
        {"two links", u"[a](u1) and [b](u2)"_s, u"[a|u1] and [b|u2]"_s},
        {"adjacent links", u"[a](u1)[b](u2)"_s, u"[a|u1][b|u2]"_s},
        {"parenthesis before a link", u"(see)[t](u)"_s, u"(see)[t|u]"_s},
        {"fenced code untouched", u"```\n# not a title\n- x **y** [a](b) `z`\n```"_s,
         u"{code}\n# not a title\n- x **y** [a](b) `z`\n{code}"_s},
        {"inline code untouched", u"use `**a**` and `[t](u)`"_s, u"use {code}**a**{code} and {code}[t](u){code}"_s},
        {"numbered list", u"1. one\n2. two\n10. ten"_s, u"# one\n# two\n# ten"_s},
        {"numbered list keeps its indent", u" 1. one\n 2.\ttwo"_s, u" # one\n #\ttwo"_s},
        {"a number without a blank is text", u"3.5 percent"_s, u"3.5 percent"_s},
        {"escaped number", u"1\\. not a list"_s, u"1. not a list"_s},
        {"linked image", u"[![alt](pic.png)](https://x.org)"_s, u"[!pic.png!|https://x.org]"_s},
        {"quote after leading blanks", u"  > Some quote"_s, u"  bq. Some quote"_s},
        {"a quote line changes only itself", u"> q\nsee a > q"_s, u"bq. q\nsee a > q"_s},
        {"markers inside an italic span", u"*some**text*"_s, u"*some**text*"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toJira(row.from), row.to);
    }
}

// A Jira text the user edits as Markdown and saves unchanged goes back as it was.
TEST(MarkdownToJiraMarkupConverter, JiraTextsSurviveAnEditAsMarkdown)
{
    // Only the return to the same Jira text is checked, not the Markdown in between. Many entries
    // are near misses: stars that pair with nothing, links with an empty title or target, or "bq."
    // in the middle of a line.
    const QString texts[] = {
        u"# one\n# two\n"_s,
        u"# one\n# two\nafter"_s,
        u"intro\r\n# one\r\n# two\r\n\r\nafter"_s,
        u" # one\n # two\n"_s,
        u"text\n# last"_s,
        u"# only"_s,
        u"#  wide"_s,
        u"1. typed as text\n2. in Jira"_s,
        u"bq. Quote"_s,
        u"text bq. Some quote"_s,
        u"bq. one\nand bq. two"_s,
        u"  bq. Some quote"_s,
        u"*some**text*"_s,
        u"[Guide|/wiki/guide]"_s,
        u"[Some text|]"_s,
        u"[|https://x.org]"_s,
        u"see [a|u1] and [b|u2]."_s,
        u"!screen.png!"_s,
        u"!screen.png|thumbnail!"_s,
        u"[!shot.png!|https://x.org/page]"_s,
        u"h2. Title\n*bold* text and # not a list\n# item with [a link|https://x.org]"_s,
        u"*skip *spacing * chars*"_s,
        u"a * b * c*"_s,
        u"*bold* * not* and *more*"_s,
        u"x ** y ** z"_s,
    };
    for (const QString &jira : texts) {
        SCOPED_TRACE(jira.toStdString());
        const QString markdown = toMarkdown(jira);
        // The Markdown in the message tells which of the two directions went wrong.
        EXPECT_EQ(toJira(markdown).toStdString(), jira.toStdString()) << "via " << markdown.toStdString();
    }
}

TEST(MarkdownToJiraMarkupConverter, DocumentRoundTrip)
{
    // The way back is exact only for forms that Jira markup can carry. An image's alternative text
    // is lost and returns as "Image", and "__bold__" returns as "**bold**", so the documents have
    // to avoid such variants.
    for (const char *name : {"document.md", "document-crlf.md"}) {
        SCOPED_TRACE(name);
        const QString markdown = fixture(name);
        ASSERT_FALSE(markdown.isEmpty());
        const QString jira = toJira(markdown);
        // These checks show that something was converted: a converter that returned its input
        // would pass the comparison below.
        EXPECT_TRUE(jira.contains(u"h1. Release notes"_s));
        EXPECT_TRUE(jira.contains(u"{code}"_s));
        EXPECT_TRUE(jira.contains(u"[the guide|https://example.com/guide]"_s));
        EXPECT_TRUE(jira.contains(u"!https://example.com/shot.png!"_s));
        EXPECT_EQ(toMarkdown(jira), markdown);
    }
}

TEST(MarkdownToJiraMarkupConverter, APatternThatDoesNotCompileNamesItsRule)
{
    QList<MarkupRule> rules = MarkdownToJiraMarkupConverter::markdownToJiraRules();
    // The pattern lacks its closing parenthesis and so cannot compile. It is put among working
    // rules, in this copy of the list only, to show that one bad rule makes the whole call fail
    // and that the error carries that rule's label.
    rules.insert(2, {MarkupRule::Kind::everyOccurrence, u"(unclosed"_s, {{u"a"_s, u"b"_s}}, {}, u"broken rule"_s, {}});
    const auto result = MarkdownToJiraMarkupConverter::apply(rules, u"**bold** text"_s);
    // ASSERT, since error() is read next and needs a failed result.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().label, u"broken rule"_s);
    EXPECT_EQ(result.error().kind, MarkdownToJiraMarkupConverterError::Kind::invalidRegularExpression);
}
