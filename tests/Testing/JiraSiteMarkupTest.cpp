/*
 * Checks the HTML that the in-memory Jira site makes of wiki markup, at two levels. A table of
 * cases calls the renderer directly, with a small resolver that knows one attachment, one person
 * and two issues. A parameterised test then goes through a whole site, once as cloud and once as
 * server: it uploads a file, writes the same text as description and as comment, and expects
 * identical HTML wherever the site returns it. All comparisons are exact, so whitespace, attribute
 * order and quoting count.
 */
#include "JiraSiteTestSupport.h"

#include "Testing/JiraSiteMarkup.h"

#include <QTemporaryDir>

namespace {

// Stands in for a site's data. The renderer asks these callbacks about each name it meets, and an
// empty optional or false means unknown, which lets the cases cover both outcomes.
JiraSiteMarkup::Resolver resolver()
{
    JiraSiteMarkup::Resolver names;
    names.baseUrl = QStringLiteral("https://site.invalid");
    // Holds the id, the full address and the thumbnail's address. Any name but shot.png is
    // unknown, so "gone.png" is rendered as an error text.
    names.attachment = [](const QString &name) -> std::optional<JiraSiteMarkup::Resolver::File> {
        if (name != u"shot.png")
            return std::nullopt;
        return JiraSiteMarkup::Resolver::File { 7, QStringLiteral("https://site.invalid/secure/attachment/7/shot.png"),
            QStringLiteral("https://site.invalid/secure/thumbnail/7/_thumb_7.png") };
    };
    // An unknown person leaves the mention as it was written, as "[~nobody]" shows.
    names.person = [](const QString &who) -> std::optional<JiraSiteMarkup::Resolver::Person> {
        if (who != u"ann")
            return std::nullopt;
        return JiraSiteMarkup::Resolver::Person { QStringLiteral("https://site.invalid/secure/ViewProfile.jspa?name=ann"),
            QStringLiteral("Ann Lee"), QStringLiteral("ann") };
    };
    // Compares exactly, in capitals. The link to "abc-2" still has to resolve, so the renderer
    // must pass the key on in upper case. XYZ-9 looks like a key but is unknown and stays plain
    // text.
    names.issueExists = [](const QString &key) { return key == u"ABC-1" || key == u"ABC-2"; };
    return names;
}

// Jira's wiki markup renders as a site renders it: each block and phrase kind, nesting, the
// blocks a line may start in its middle, and what is left as text (unsafe addresses among it).
TEST(JiraSiteMarkupTest, WikiMarkupRendersAsASiteRendersIt)
{
    // Each row is rendered on its own with the same resolver, so rows can be added or moved
    // freely. Many come in pairs, one where a marker takes effect and one where the same character
    // has to stay text, such as the bulleted list beside "*bold* start".
    const struct
    {
        // Printed when the row fails; it has no influence on the rendering.
        const char *name;
        // Some rows rest on details that are easy to miss. A heading's anchor is its text without
        // markup and spaces, so "*Bold* one" gives "Boldone". In a table, a pipe inside a link,
        // inside double braces or after a backslash does not end the cell. A code block without a
        // language is marked as java. The full stop after a bare address stays outside the link.
        const char *markup;
        // The exact output, with tabs and line breaks. Tables use single quotes for their classes
        // and the other elements double ones. Ordinary text is escaped, so a script tag shows as
        // text, while the content of an html block is passed through unchanged. A javascript
        // address makes no link, and as an image it is reported as a file that was not found.
        const char *html;
    } cases[] = {
        { "paragraphs and line breaks", "one\ntwo\n\nthree\\\\four", "<p>one<br/>\ntwo</p>\n<p>three<br/>four</p>" },
        { "headings", "h1. Release notes\nh3. *Bold* one",
            "<h1><a name=\"Releasenotes\"></a>Release notes</h1>\n<h3><a name=\"Boldone\"></a><b>Bold</b> one</h3>" },
        { "not a heading", "h7. no", "<p>h7. no</p>" },
        { "a nested bulleted list", "* one\n** two\n* three",
            "<ul>\n\t<li>one\n\t<ul>\n\t\t<li>two</li>\n\t</ul>\n\t</li>\n\t<li>three</li>\n</ul>" },
        { "a numbered list with bullets inside", "# a\n#* b\n# c",
            "<ol>\n\t<li>a\n\t<ul>\n\t\t<li>b</li>\n\t</ul>\n\t</li>\n\t<li>c</li>\n</ol>" },
        { "a dashed list, then a paragraph", "- a\n- b\nafter",
            "<ul class=\"alternate\" type=\"square\">\n\t<li>a</li>\n\t<li>b</li>\n</ul>\n<p>after</p>" },
        { "a list right after a line of text", "text:\n* one\n* two",
            "<p>text:</p>\n<ul>\n\t<li>one</li>\n\t<li>two</li>\n</ul>" },
        { "a numbered list right after a line of text", "steps:\n# one\n# two\nthen",
            "<p>steps:</p>\n<ol>\n\t<li>one</li>\n\t<li>two</li>\n</ol>\n<p>then</p>" },
        { "a heading and a table right after a line of text", "text\nh2. Title\nmore\n||a||\n|b|",
            "<p>text</p>\n<h2><a name=\"Title\"></a>Title</h2>\n<p>more</p>\n<div class='table-wrap'>\n"
            "<table class='confluenceTable'><tbody>\n<tr>\n<th class='confluenceTh'>a</th>\n</tr>\n"
            "<tr>\n<td class='confluenceTd'>b</td>\n</tr>\n</tbody></table>\n</div>" },
        { "bold at the start of a line is no list", "*bold* start", "<p><b>bold</b> start</p>" },
        { "a table", "||Name||Value||\n|a|[link|https://x.org]|\n|{{x|y}}|\\|b|",
            "<div class='table-wrap'>\n<table class='confluenceTable'><tbody>\n"
            "<tr>\n<th class='confluenceTh'>Name</th>\n<th class='confluenceTh'>Value</th>\n</tr>\n"
            "<tr>\n<td class='confluenceTd'>a</td>\n<td class='confluenceTd'><a href=\"https://x.org\" class=\"external-link\" "
            "rel=\"nofollow\">link</a></td>\n</tr>\n"
            "<tr>\n<td class='confluenceTd'><tt>x|y</tt></td>\n<td class='confluenceTd'>|b</td>\n</tr>\n"
            "</tbody></table>\n</div>" },
        { "a code block keeps its markup", "{code:python}\nif a < b: *x*\n{code}",
            "<div class=\"code panel\" style=\"border-width: 1px;\"><div class=\"codeContent panelContent\">\n"
            "<pre class=\"code-python\">if a &lt; b: *x*</pre>\n</div></div>" },
        { "a code block with a title", "{code:title=Main.java|borderStyle=solid}x{code}",
            "<div class=\"code panel\" style=\"border-width: 1px;\"><div class=\"codeHeader panelHeader\" "
            "style=\"border-bottom-width: 1px;\"><b>Main.java</b></div><div class=\"codeContent panelContent\">\n"
            "<pre class=\"code-java\">x</pre>\n</div></div>" },
        { "code in the middle of a line", "use {code}**a**{code} and more",
            "<p>use</p>\n<div class=\"code panel\" style=\"border-width: 1px;\"><div class=\"codeContent panelContent\">\n"
            "<pre class=\"code-java\">**a**</pre>\n</div></div>\n<p>and more</p>" },
        { "an unclosed block runs to the end", "{noformat}\na\n\nb",
            "<div class=\"preformatted panel\" style=\"border-width: 1px;\"><div class=\"preformattedContent panelContent\">\n"
            "<pre>a\n\nb</pre>\n</div></div>" },
        { "quotes", "bq. Said _once_\n{quote}\n* in\n{quote}",
            "<blockquote><p>Said <em>once</em></p></blockquote>\n<blockquote>\n<ul>\n\t<li>in</li>\n</ul>\n</blockquote>" },
        { "a rule", "a\n----\nb", "<p>a</p>\n<hr />\n<p>b</p>" },
        { "an HTML block goes as it is", "see\n{html}<img src=\"file:///etc/issue\"><b>*x*</b>{html}",
            "<p>see</p>\n<img src=\"file:///etc/issue\"><b>*x*</b>" },
        { "phrases", "-gone- +new+ x^2^ H~2~O ??Someone?? {color:#ff0000}red _it_{color}",
            "<p><del>gone</del> <ins>new</ins> x<sup>2</sup> H<sub>2</sub>O <cite>Someone</cite> "
            "<font color=\"#ff0000\">red <em>it</em></font></p>" },
        { "markers inside words and spaced ones stay", "a-b-c snake_case_name 3 * 4 * 5 C++ -14d and -3h",
            "<p>a-b-c snake_case_name 3 * 4 * 5 C++ -14d and -3h</p>" },
        { "escaped markers", "\\*not bold\\* \\[x\\]", "<p>*not bold* [x]</p>" },
        { "links", "[Guide|https://x.org/guide], [https://y.org] [write|mailto:a@b.invalid] [top|#Releasenotes] [Home|/secure/Dashboard.jspa]",
            "<p><a href=\"https://x.org/guide\" class=\"external-link\" rel=\"nofollow\">Guide</a>, "
            "<a href=\"https://y.org\" class=\"external-link\" rel=\"nofollow\">https://y.org</a> "
            "<a href=\"mailto:a@b.invalid\" class=\"external-link\" rel=\"nofollow\">write</a> "
            "<a href=\"#Releasenotes\">top</a> "
            "<a href=\"https://site.invalid/secure/Dashboard.jspa\" class=\"external-link\" rel=\"nofollow\">Home</a></p>" },
        { "a bare address without its full stop", "See https://z.org/a?b=1&c=2.",
            "<p>See <a href=\"https://z.org/a?b=1&amp;c=2\" class=\"external-link\" rel=\"nofollow\">https://z.org/a?b=1&amp;c=2</a>.</p>" },
        { "issue keys and mentions", "ABC-1 by [~ann], [the crash|abc-2], XYZ-9, [~nobody]",
            "<p><a href=\"https://site.invalid/browse/ABC-1\" class=\"issue-link\" data-issue-key=\"ABC-1\">ABC-1</a> by "
            "<a href=\"https://site.invalid/secure/ViewProfile.jspa?name=ann\" class=\"user-hover\" rel=\"ann\">Ann Lee</a>, "
            "<a href=\"https://site.invalid/browse/ABC-2\" class=\"issue-link\" data-issue-key=\"ABC-2\">the crash</a>, XYZ-9, [~nobody]</p>" },
        { "images", "!shot.png! !shot.png|thumbnail! !shot.png|width=300! !https://x.org/a.png! !gone.png!",
            "<p><span class=\"image-wrap\" style=\"\"><img src=\"https://site.invalid/secure/attachment/7/shot.png\" "
            "style=\"border: 0px solid black\" /></span> "
            "<span class=\"image-wrap\" style=\"\"><a id=\"7_thumb\" href=\"https://site.invalid/secure/attachment/7/shot.png\" "
            "title=\"shot.png\" file-preview-type=\"image\" file-preview-id=\"7\" file-preview-title=\"shot.png\">"
            "<img src=\"https://site.invalid/secure/thumbnail/7/_thumb_7.png\" style=\"border: 0px solid black\" /></a></span> "
            "<span class=\"image-wrap\" style=\"\"><img src=\"https://site.invalid/secure/attachment/7/shot.png\" width=\"300\" "
            "style=\"border: 0px solid black\" /></span> "
            "<span class=\"image-wrap\" style=\"\"><img src=\"https://x.org/a.png\" style=\"border: 0px solid black\" /></span> "
            "<span class=\"error\">Unable to render embedded object: File (gone.png) not found.</span></p>" },
        { "exclamations are text", "wow!! really! Hi! there!", "<p>wow!! really! Hi! there!</p>" },
        { "a linked image", "[!shot.png!|https://x.org]",
            "<p><a href=\"https://x.org\" class=\"external-link\" rel=\"nofollow\"><span class=\"image-wrap\" style=\"\">"
            "<img src=\"https://site.invalid/secure/attachment/7/shot.png\" style=\"border: 0px solid black\" /></span></a></p>" },
        { "what could run stays text", "<script>x</script> [go|javascript:alert(1)] !javascript:x.png! {color:red\"}a{color}",
            "<p>&lt;script&gt;x&lt;/script&gt; [go|javascript:alert(1)] <span class=\"error\">Unable to render embedded object: "
            "File (javascript:x.png) not found.</span> {color:red&quot;}a{color}</p>" },
        { "CRLF lines", "h2. A\r\n* b\r\n", "<h2><a name=\"A\"></a>A</h2>\n<ul>\n\t<li>b</li>\n</ul>" },
    };
    const JiraSiteMarkup::Resolver names = resolver();
    // Both sides are compared as std::string, which lets the test framework print them as readable
    // text when they differ.
    for (const auto &row : cases)
        EXPECT_EQ(JiraSiteMarkup::html(QString::fromUtf8(row.markup), names).toStdString(), std::string(row.html)) << row.name;
}

// The site renders an issue's texts with its own names: the issue's attachments, its people
// (by user name on a server, by account id on a cloud site) and its issues.
class JiraSiteMarkupKinds : public BothKinds
{
};

// Runs once for each kind of site, because the kinds differ in how a mention names a person and in
// what the resulting link carries.
TEST_P(JiraSiteMarkupKinds, AnIssuesTextNamesTheSitesAttachmentsPeopleAndIssues)
{
    SiteFixture fixture(GetParam());
    QTemporaryDir folder;
    // The content begins with the PNG signature and goes on as plain text: it never has to be
    // decoded, since only the addresses in the HTML are compared.
    const QString picture = writeFile(folder, QStringLiteral("sketch.png"), "\x89PNG\r\n\x1a\nnot much of a picture");
    ASSERT_FALSE(picture.isEmpty());
    // The upload comes before the texts that name the picture, and it is fatal if refused, because
    // the expected HTML is built from the attachment's id.
    ASSERT_EQ(fixture.send(fixture.upload(1002, picture)).status, 200);
    // The same person in both runs, named by account id on a cloud site and by user name on a
    // server.
    const QString mention = fixture.isCloud() ? QStringLiteral("[~accountid:c-3]") : QStringLiteral("[~celia]");
    // One line of text for each kind of lookup: the attachment, the person and another issue.
    const QString text = QStringLiteral("h2. Seen\n!sketch.png|thumbnail! by ") + mention + QStringLiteral(", see ABC-1");
    // Written under the id 1002 and read back below under the key ABC-2; both name the same issue.
    ASSERT_EQ(fixture.send(Request(Request::UpdateIssue { 1002, QJsonObject { { QStringLiteral("description"), text } } })).status, 204);
    ASSERT_EQ(fixture.send(Request(Request::AddComment { 1002, text })).status, 201);

    const QJsonObject issue = fixture.issue(QStringLiteral("ABC-2"));
    // The site assigns the id on upload, so it is read from the issue instead of being assumed. As
    // text it can go straight into the addresses.
    const QString id = issue.value(QStringLiteral("fields")).toObject().value(QStringLiteral("attachment")).toArray().first()
                           .toObject().value(QStringLiteral("id")).toString();
    // Starts inside the link's address, at the query, and runs to the end of the rel attribute;
    // the closing bracket follows in the template. Only this piece differs between the two kinds.
    const QString who = fixture.isCloud() ? QStringLiteral("accountId=c-3\" class=\"user-hover\" rel=\"c-3\"")
                                          : QStringLiteral("name=celia\" class=\"user-hover\" rel=\"celia\"");
    // The id replaces all five %1 markers and the person's piece the single %2. Passing both to
    // one arg() call fills them in one pass, so a percent sign in a value would not be taken for a
    // marker. The accented letters are written as escapes, which keeps the expected name
    // independent of the source file's encoding.
    const QString expected = QStringLiteral("<h2><a name=\"Seen\"></a>Seen</h2>\n<p><span class=\"image-wrap\" style=\"\">"
                                            "<a id=\"%1_thumb\" href=\"https://site.invalid/secure/attachment/%1/sketch.png\" title=\"sketch.png\" "
                                            "file-preview-type=\"image\" file-preview-id=\"%1\" file-preview-title=\"sketch.png\">"
                                            "<img src=\"https://site.invalid/secure/thumbnail/%1/_thumb_%1.png\" style=\"border: 0px solid black\" />"
                                            "</a></span> by <a href=\"https://site.invalid/secure/ViewProfile.jspa?%2>C\u00e9lia N\u00fa\u00f1ez</a>, "
                                            "see <a href=\"https://site.invalid/browse/ABC-1\" class=\"issue-link\" data-issue-key=\"ABC-1\">ABC-1</a></p>")
                                 .arg(id, who);
    // The issue carries the HTML in renderedFields, beside the raw markup in fields.
    const QJsonObject rendered = issue.value(QStringLiteral("renderedFields")).toObject();
    EXPECT_EQ(rendered.value(QStringLiteral("description")).toString(), expected);
    // The comment just added is expected at the end, whatever comments the issue had before.
    EXPECT_EQ(rendered.value(QStringLiteral("comment")).toObject().value(QStringLiteral("comments")).toArray().last().toObject()
                  .value(QStringLiteral("body")).toString(),
        expected);
    // The comment endpoint is a separate way to the same text. It gives the HTML as renderedBody,
    // requested through the expand parameter, and must agree with what the issue itself returned.
    const QJsonObject comments = SiteFixture::object(fixture.get(QStringLiteral("/rest/api/2/issue/ABC-2/comment?expand=renderedBody")));
    EXPECT_EQ(comments.value(QStringLiteral("comments")).toArray().last().toObject().value(QStringLiteral("renderedBody")).toString(),
        expected);
}

// Without this line the parameterised test would have no values to run with. kindName supplies the
// suffix that tells the two runs apart in the results.
INSTANTIATE_TEST_SUITE_P(BothKinds, JiraSiteMarkupKinds, ::testing::Values(JiraSite::Kind::cloud, JiraSite::Kind::server), kindName);

} // namespace
