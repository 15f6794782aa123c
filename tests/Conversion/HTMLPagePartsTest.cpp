#include "Conversion/HTMLPageParts.h"
#include "Conversion/HTMLText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// How deep the page nests, counting every element that opens and closes (or only those of
// one name).
int deepestNesting(const QString &html, const QString &only = {})
{
    static const QRegularExpression tag(u"<(/?)([a-zA-Z][a-zA-Z0-9]*)[^>]*?(/?)>"_s);
    static const QStringList voids = { u"br"_s, u"img"_s, u"hr"_s, u"meta"_s, u"link"_s, u"input"_s, u"col"_s };
    QStringList open;
    int deepest = 0;
    for (const QRegularExpressionMatch &match : tag.globalMatch(html)) {
        const QString name = match.captured(2).toLower();
        if (voids.contains(name) || !match.captured(3).isEmpty() || (!only.isEmpty() && name != only))
            continue;
        if (!match.captured(1).isEmpty()) {
            const qsizetype at = open.lastIndexOf(name);
            if (at >= 0)
                open.resize(at);
            continue;
        }
        // A list item ends the one before it.
        if (name == u"li"_s && !open.isEmpty() && open.last() == u"li"_s)
            open.removeLast();
        open.append(name);
        deepest = std::max(deepest, int(open.size()));
    }
    return deepest;
}

QString allParts(HTMLPageParts &parts, int *count = nullptr)
{
    QString html;
    int index = 0;
    for (; index < 100000; ++index) {
        const QString part = parts.part(index);
        if (part.isEmpty())
            break;
        html += part;
        if (!parts.hasPartAfter(index)) {
            ++index;
            break;
        }
    }
    if (count)
        *count = index;
    return html;
}

} // namespace

// What real descriptions and comments are (a site's rendering of headings, lists, a code block,
// a table in a panel, links, images) goes through whole and unchanged.
TEST(HTMLPagePartsTest, ARealPageIsOnePartAsItWas)
{
    const QString page = u"<html><head><style>.c { margin-left: 40px; }</style></head><body>"
                         "<h2>Steps</h2><p>Open the <b>board</b> &amp; drag <a href=\"/browse/ZUV-6\">ZUV-6</a>.</p>"
                         "<ul><li>one<ul><li>nested</li></ul></li><li>two</li></ul>"
                         "<div class=\"panel\"><div class=\"panelContent\"><table><tbody><tr><th>Sync</th><th>Time</th></tr>"
                         "<tr><td><table><tr><td>inner</td></tr></table></td><td>1 s</td></tr></tbody></table></div></div>"
                         "<pre class=\"code\">if (a &lt; b)\n    return;</pre><p><img src=\"/secure/attachment/1/a.png\" width=\"300\"><br>"
                         "&#x1F44D; done</p></body></html>"_s;
    HTMLPageParts parts({ page });
    EXPECT_EQ(parts.part(0), page);
    EXPECT_FALSE(parts.hasPartAfter(0));
    EXPECT_TRUE(parts.part(1).isEmpty());
}

// Nesting past what pages have is left out, its text kept: tables three deep at the most,
// elements forty; a page of such nesting is small and stays one part.
TEST(HTMLPagePartsTest, DeepNestingIsFlattenedWithItsTextKept)
{
    struct Case
    {
        const char *name;
        QString page;
        int tables;
        int depth;
    };
    const Case cases[] = {
        { "24 nested tables", u"<table><tr><td>x"_s.repeated(24) + u"</td></tr></table>"_s.repeated(24), 3, 40 },
        { "tables nested in cells of others", u"<table><tr><td>a</td><td><table><tr><td>x"_s.repeated(20)
            + u"</td></tr></table></td></tr></table>"_s.repeated(20), 3, 40 },
        { "100,000 nested divisions", u"<div>x"_s.repeated(100000) + u"</div>"_s.repeated(100000), 0, 40 },
        { "100,000 unclosed spans", u"<span>x"_s.repeated(100000), 0, 40 },
        { "lists of lists", u"<ul><li>x"_s.repeated(1000), 0, 40 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HTMLPageParts parts({ c.page });
        int count = 0;
        const QString html = allParts(parts, &count);
        for (int index = 0; index < count; ++index) {
            const QString part = parts.part(index);
            EXPECT_LE(deepestNesting(part), c.depth);
            EXPECT_LE(deepestNesting(part, u"table"_s), c.tables);
        }
        EXPECT_EQ(HTMLText::plainText(html).count(u'x'), c.page.count(u'x')) << "no text is lost";
    }
    // Items of a list without their end tags are siblings, not nested ones.
    HTMLPageParts items({ u"<ul>"_s + u"<li>x"_s.repeated(200) + u"</ul>"_s });
    EXPECT_EQ(items.part(0).count(u"<li>"_s), 200);
}

// A large page comes in parts of about the same size; together they hold all of its text
// once, each later one opening again what was open, and no part cuts a character reference
// or a surrogate pair.
TEST(HTMLPagePartsTest, ALargePageComesInPartsThatHoldAllItsText)
{
    const QString item = u"<li>Caf&eacute; &amp; \U0001F44D line of a log with enough text to fill it out</li>"_s;
    const QString page = u"<html><head><style>li { color: gray; }</style></head><body><p>Start</p><ul>"_s
        + item.repeated(20000) + u"</ul><p>End</p></body></html>"_s;
    HTMLPageParts parts({ page }, { .partSize = 16 * 1024 });
    int count = 0;
    const QString html = allParts(parts, &count);
    EXPECT_GT(count, 50);
    for (int index = 0; index < count; ++index) {
        SCOPED_TRACE(index);
        const QString part = parts.part(index);
        EXPECT_LE(part.size(), 17 * 1024);
        EXPECT_EQ(part.count(u"&amp;"_s) + part.count(u"&eacute;"_s), part.count(u'&')) << "a reference is cut";
        EXPECT_FALSE(part.back().isHighSurrogate());
        if (index > 0) {
            EXPECT_TRUE(part.startsWith(u"<style>li { color: gray; }</style><html><body><ul>"_s))
                << part.left(80).toStdString();
        }
    }
    // The text of the parts, without the style sheet each carries, is the page's, blanks aside.
    const auto letters = [](QString html) {
        html.remove(u"<style>li { color: gray; }</style>"_s);
        return HTMLText::plainText(html).remove(u' ');
    };
    EXPECT_TRUE(letters(html) == letters(page));

    // So is a page of many elements in few characters, and one of nothing but elements left out.
    for (const QString &dense : { u"x<br>"_s.repeated(100000), u"<span>"_s.repeated(1000000) + u"x"_s }) {
        HTMLPageParts many({ dense });
        const QString first = many.part(0);
        EXPECT_LE(first.count(u'<'), 3000 + 50);
        EXPECT_TRUE(many.hasPartAfter(0));
    }

    // A text without tags at all is cut too.
    HTMLPageParts text({ u"word "_s.repeated(100000) }, { .partSize = 16 * 1024 });
    EXPECT_LE(text.part(0).size(), 16 * 1024);
    EXPECT_TRUE(text.hasPartAfter(0));
}

// Scripts, comments and declarations go; what is not a tag is text; a tag that never ends
// ends the page.
TEST(HTMLPagePartsTest, WhatIsNoContentIsLeftOut)
{
    HTMLPageParts parts({ u"<!DOCTYPE html><!-- a <b>comment</b> --><p>a < b</p><script>alert('<p>')</script>"
                          "<p>after</p></span><p class=\"x"_s });
    EXPECT_EQ(parts.part(0), u"<p>a &lt; b</p><p>after</p>"_s);
    EXPECT_FALSE(parts.hasPartAfter(0));

    // In a page of pieces (a template around the site's renderings), a rendering that leaves
    // a tag, a comment or a script open ends there: the template goes on after it.
    HTMLPageParts pieces({ u"<div class=\"comment\">"_s, u"<p>one <img src=\"a.png"_s, u"</div><div>"_s,
        u"<!-- two"_s, u"</div><div>"_s, u"<script>three"_s, u"</div><p>end</p>"_s });
    EXPECT_EQ(pieces.part(0), u"<div class=\"comment\"><p>one </div><div></div><div></div><p>end</p>"_s);
}
