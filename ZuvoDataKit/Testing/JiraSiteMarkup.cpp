/*
 * Turns Jira wiki markup into HTML in two layers, one that works line by line and one that works
 * inside a piece of text. blocks() gives a line to handleLine(), or to readBlock() when it holds a
 * block macro, and readBlock() consumes lines up to the closing tag. Paragraph lines, list items
 * and table rows gather in separate buffers until a blank line, another kind of line, a macro or
 * the end of the text flushes them through block() into m_html. inlineText() walks a text position
 * by position and offers each one to the phrase methods, several of which call inlineText() again
 * for their contents. Files, people and issues are looked up through the Resolver's callbacks.
 */
#include "Testing/JiraSiteMarkup.h"

#include <QStringList>

#include <algorithm>

namespace {

using Resolver = JiraSiteMarkup::Resolver;

// The double quote is replaced because the result also goes into attribute values. An apostrophe
// passes unchanged, so an attribute that holds escaped text has to be delimited by double quotes,
// as those below are.
void escape(QString &html, QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': html += QLatin1String("&amp;"); break;
        case '<': html += QLatin1String("&lt;"); break;
        case '>': html += QLatin1String("&gt;"); break;
        case '"': html += QLatin1String("&quot;"); break;
        default: html += c;
        }
    }
}

QString escaped(QStringView text)
{
    QString html;
    escape(html, text);
    return html;
}

// Takes letters and digits of any script but not an underscore, so "ABC-12_" still counts as a
// complete issue key followed by something else.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// An address a link may go to: the web, mail, or a page of the site itself.
bool isExternalAddress(QStringView address)
{
    if (address.isEmpty() || address.contains(u' '))
        return false;
    for (const char *scheme : { "http://", "https://", "mailto:", "ftp://" }) {
        // A scheme with nothing after it is no address: "mailto:" alone gives false. Text with a
        // scheme outside the list falls through to false as well.
        if (address.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return address.size() > qsizetype(qstrlen(scheme));
    }
    return false;
}

// "ABC-12" at the start of the text: the length of the key, or 0.
qsizetype issueKeyLength(QStringView text)
{
    qsizetype i = 0;
    if (text.isEmpty() || !(text[0] >= u'A' && text[0] <= u'Z'))
        return 0;
    while (i < text.size() && ((text[i] >= u'A' && text[i] <= u'Z') || (text[i] >= u'0' && text[i] <= u'9') || text[i] == u'_'))
        ++i;
    // The project part needs at least two characters, so "A-1" is not a key, and a text that ends
    // before the hyphen is refused.
    if (i < 2 || i >= text.size() || text[i] != u'-')
        return 0;
    const qsizetype digits = ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    // At least one digit must follow the hyphen, and the number must not run into a word. For
    // "ABC-12" the digits start at 4 and the result is 6; "ABC-" and "ABC-12x" both give 0.
    if (i == digits || (i < text.size() && isWordCharacter(text[i])))
        return 0;
    return i;
}

// Holds the state of one rendering. After each handled line at most one of the paragraph, the list
// and the table is open, because handleLine() closes the other two before it adds to one.
class Renderer
{
public:
    explicit Renderer(const Resolver &resolver)
        : m_resolver(resolver)
    {
    }

    // Meant for one call per Renderer: m_html is not reset, so a second call would return the
    // first result with the second appended. The index is advanced here for plain lines and by
    // readBlock() for macros.
    QString blocks(const QString &markup)
    {
        QStringList lines = markup.split(u'\n');
        for (QString &line : lines) {
            // Text with "\r\n" line ends would otherwise carry a "\r" into the contents of code
            // blocks.
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
        for (qsizetype i = 0; i < lines.size();) {
            const QString line = lines[i];
            const qsizetype macro = blockMacro(line);
            if (macro < 0) {
                handleLine(line);
                ++i;
                continue;
            }
            // Text in front of the macro is handled as a line of its own, so "* item {code}" still
            // makes a list item before the block.
            if (!QStringView(line).left(macro).trimmed().isEmpty())
                handleLine(line.left(macro));
            // The open paragraph, list or table has to reach m_html before the block does, or the
            // output would be out of order. It also means that a macro ends a list.
            flushAll();
            readBlock(lines, i, macro);
            // The rest of the line after the block's end is read as a line of its own.
        }
        flushAll();
        return m_html;
    }

    // A paragraph's text: phrase effects, links, images and line breaks.
    void inlineText(QString &html, QStringView t)
    {
        qsizetype i = 0;
        const qsizetype n = t.size();
        while (i < n) {
            const QChar c = t[i];
            const QChar next = i + 1 < n ? t[i + 1] : QChar();
            // Has to come before the escape check below, whose set contains the backslash too and
            // would print one backslash instead of a line break.
            if (c == u'\\' && next == u'\\') {
                html += QLatin1String("<br/>");
                i += 2;
                continue;
            }
            // Skipping both characters keeps the escaped one from starting a phrase: "\*a*" prints
            // "*a*". A backslash before any other character stays in the text, as in "C:\temp".
            if (c == u'\\' && !next.isNull() && QStringView(u"*_-+^~?{}[]!|#\\").contains(next)) {
                escape(html, t.mid(i + 1, 1));
                i += 2;
                continue;
            }
            if (c == u'\n') {
                html += QLatin1String("<br/>\n");
                ++i;
                continue;
            }
            // Each kind of phrase that may start here, first come first served: the length it
            // took, or 0.
            using Phrase = qsizetype (Renderer::*)(QString &, QStringView, qsizetype);
            static constexpr Phrase phrases[] = { &Renderer::effect, &Renderer::monospace, &Renderer::colour,
                &Renderer::link, &Renderer::image, &Renderer::bareAddress, &Renderer::issueKey };
            qsizetype used = 0;
            for (const Phrase phrase : phrases) {
                // The assignment is intended: the first phrase with a non-zero length ends the
                // search, and that length is how far the position moves on.
                if ((used = (this->*phrase)(html, t, i)))
                    break;
            }
            if (used) {
                i += used;
                continue;
            }
            escape(html, t.mid(i, 1));
            ++i;
        }
    }

private:
    // MARK: Blocks

    // Where a {code}, {noformat}, {quote} or {html} block starts in the line, or -1.
    static qsizetype blockMacro(const QString &line)
    {
        qsizetype best = -1;
        for (const char *name : { "{code}", "{code:", "{noformat}", "{noformat:", "{quote}", "{html}" }) {
            qsizetype at = line.indexOf(QLatin1String(name));
            // A macro after a backslash is passed over and the search goes on behind it, so
            // "\{code} {code}" finds the second one at 8.
            while (at > 0 && line[at - 1] == u'\\')
                at = line.indexOf(QLatin1String(name), at + 1);
            // The earliest macro in the line wins, whatever its place in the list of names.
            // Requiring a "}" after it lets readBlock() cut out the tag without checking again;
            // "{code:java" without one stays ordinary text.
            if (at >= 0 && (best < 0 || at < best) && line.indexOf(u'}', at) > at)
                best = at;
        }
        return best;
    }

    // The block whose macro starts at `at` in lines[i], up to its closing macro (or the end of
    // the text); leaves i at the line where it ended, with that line cut to what follows.
    void readBlock(QStringList &lines, qsizetype &i, qsizetype at)
    {
        const qsizetype close = lines[i].indexOf(u'}', at);
        const QString tag = lines[i].mid(at + 1, close - at - 1);
        const QString name = tag.section(u':', 0, 0);
        // Everything after the first colon is kept, later colons included. "{code:title=a:b|xml}"
        // gives the name "code" and the parameters "title=a:b|xml", and the block is closed by
        // "{code}".
        const QString parameters = tag.section(u':', 1);
        const QString closing = u'{' + name + u'}';
        QString content;
        qsizetype from = close + 1;
        for (;;) {
            const qsizetype end = lines[i].indexOf(closing, from);
            if (end >= 0) {
                content += QStringView(lines[i]).mid(from, end - from);
                // The index stays on this line, so blocks() reads the remainder next. After
                // "{code}x{code} tail" the line becomes " tail" and starts a paragraph.
                lines[i] = lines[i].mid(end + closing.size());
                break;
            }
            content += QStringView(lines[i]).mid(from);
            // An unclosed macro takes everything to the end of the text. Moving the index past the
            // last line is what ends the loop in blocks().
            if (i + 1 >= lines.size()) {
                lines[i].clear();
                ++i;
                break;
            }
            content += u'\n';
            ++i;
            from = 0;
        }
        // Drops one line break at each end, which come from tags standing on lines of their own:
        // "{code}", "x", "{code}" gathers "\nx\n" and shows "x". Further blank lines belong to the
        // content and are kept.
        if (content.startsWith(u'\n'))
            content.remove(0, 1);
        if (content.endsWith(u'\n'))
            content.chop(1);

        // A site that allows the HTML macro sends its content as it is: the site's HTML is
        // the reader's to make safe.
        if (name == u"html") {
            block(content);
            return;
        }
        if (name == u"quote") {
            // A separate renderer gives the quote its own buffers and m_html, so lists, tables and
            // code blocks work inside it and come back as one string.
            Renderer inner(m_resolver);
            block(QLatin1String("<blockquote>\n") + inner.blocks(content) + QLatin1String("\n</blockquote>"));
            return;
        }
        QString title;
        QString language = QStringLiteral("java");
        for (const QString &parameter : parameters.split(u'|', Qt::SkipEmptyParts)) {
            if (parameter.startsWith(u"title="))
                title = parameter.mid(6);
            else if (!parameter.contains(u'='))
                language = parameter.toLower();
        }
        const bool code = name == u"code";
        QString html = code ? QStringLiteral("<div class=\"code panel\" style=\"border-width: 1px;\">")
                            : QStringLiteral("<div class=\"preformatted panel\" style=\"border-width: 1px;\">");
        if (!title.isEmpty())
            html += QLatin1String("<div class=\"") + (code ? QLatin1String("codeHeader") : QLatin1String("preformattedHeader"))
                + QLatin1String(" panelHeader\" style=\"border-bottom-width: 1px;\"><b>") + escaped(title) + QLatin1String("</b></div>");
        html += code ? QLatin1String("<div class=\"codeContent panelContent\">\n<pre class=\"code-") + escaped(language) + QLatin1String("\">")
                     : QLatin1String("<div class=\"preformattedContent panelContent\">\n<pre>");
        escape(html, content);
        html += QLatin1String("</pre>\n</div></div>");
        block(html);
    }

    // The order of the tests decides what a line is; whatever none of them claims is paragraph
    // text. Headings, quotes and rules go straight to m_html and therefore flush everything first.
    void handleLine(const QString &line)
    {
        const QStringView trimmed = QStringView(line).trimmed();
        if (trimmed.isEmpty()) {
            flushAll();
            return;
        }
        if (trimmed.size() > 3 && trimmed[0] == u'h' && trimmed[1] >= u'1' && trimmed[1] <= u'6' && trimmed[2] == u'.'
            && trimmed[3].isSpace()) {
            flushAll();
            const QStringView text = trimmed.mid(4).trimmed();
            QString anchor;
            // The anchor keeps only letters and digits: "Release 2.0 notes" becomes
            // "Release20notes", which a link written as [#Release20notes] then reaches.
            for (const QChar c : text) {
                if (isWordCharacter(c))
                    anchor += c;
            }
            QString html = QLatin1String("<h") + trimmed[1] + QLatin1String("><a name=\"") + escaped(anchor) + QLatin1String("\"></a>");
            inlineText(html, text);
            html += QLatin1String("</h") + trimmed[1] + u'>';
            block(html);
            return;
        }
        if (trimmed.startsWith(u"bq.") && (trimmed.size() == 3 || trimmed[3].isSpace())) {
            flushAll();
            QString html = QStringLiteral("<blockquote><p>");
            inlineText(html, trimmed.mid(3).trimmed());
            html += QLatin1String("</p></blockquote>");
            block(html);
            return;
        }
        if (trimmed == u"----") {
            flushAll();
            block(QStringLiteral("<hr />"));
            return;
        }
        if (const qsizetype markers = listMarkers(trimmed)) {
            // The open list is left alone, since this item may continue it. Only the other two
            // buffers are flushed.
            flushParagraph();
            flushTable();
            listItem(trimmed.left(markers), trimmed.mid(markers).trimmed());
            return;
        }
        if (trimmed.startsWith(u'|')) {
            flushParagraph();
            closeLists();
            tableRow(trimmed);
            return;
        }
        // A line without a marker ends the list instead of continuing its last item. The line is
        // stored, not rendered, because the following lines may belong to the same paragraph.
        closeLists();
        flushTable();
        m_paragraph.append(line);
    }

    // "* ", "## ", "#* ", "- ": the length of the markers when the line is a list item.
    static qsizetype listMarkers(QStringView line)
    {
        if (line.startsWith(u"- "))
            return 1;
        qsizetype i = 0;
        while (i < line.size() && (line[i] == u'*' || line[i] == u'#'))
            ++i;
        // The blank after the markers separates an item from bold text: "** a" gives 2, while
        // "*a*" gives 0 and is left to effect().
        return i > 0 && i < line.size() && line[i].isSpace() ? i : 0;
    }

    static QString openTag(QChar marker)
    {
        if (marker == u'#')
            return QStringLiteral("<ol>");
        return marker == u'-' ? QStringLiteral("<ul class=\"alternate\" type=\"square\">") : QStringLiteral("<ul>");
    }

    static QString closeTag(QChar marker) { return marker == u'#' ? QStringLiteral("</ol>") : QStringLiteral("</ul>"); }

    // Each open level of the list has an item open; a deeper item opens a list inside it.
    void listItem(QStringView markers, QStringView text)
    {
        // Counts the outer levels that the open list and the new item share. With "*#" open and
        // "**" coming, only the first level is kept.
        qsizetype common = 0;
        while (common < m_listLevels.size() && common < markers.size() && m_listLevels[common] == markers[common])
            ++common;
        if (common == m_listLevels.size() && common == markers.size()) {
            closeItem();
        } else {
            // Closing a level leaves the item that contains it open, so a return from "**" to "*"
            // closes the inner list here and then the outer item below.
            while (m_listLevels.size() > common)
                closeLevel();
            if (markers.size() == common) {
                closeItem();
            } else {
                // Here the last item is still open and the new list is nested in it, on a line of
                // its own.
                if (!m_listLevels.isEmpty())
                    m_list += u'\n';
                for (qsizetype level = common; level < markers.size(); ++level) {
                    m_list += QString(level, u'\t') + openTag(markers[level]) + u'\n';
                    m_listLevels += markers[level];
                    // Levels skipped by the markup get an empty item to hold the next list, which
                    // keeps the closing tags balanced. A text that starts with "** x" opens a
                    // list, an item, a second list and then the item "x".
                    if (level + 1 < markers.size())
                        m_list += QString(level + 1, u'\t') + QLatin1String("<li>\n");
                }
            }
        }
        // The item is left open on purpose, since the next line may nest a list in it. closeItem()
        // writes the end tag once that is settled.
        m_list += QString(m_listLevels.size(), u'\t') + QLatin1String("<li>");
        inlineText(m_list, text);
    }

    void closeItem()
    {
        // The text ends with a line break only when a nested list was just closed, and the end tag
        // then stands on its own line and needs indenting. After plain item text it follows
        // directly.
        if (m_list.endsWith(u'\n'))
            m_list += QString(m_listLevels.size(), u'\t');
        m_list += QLatin1String("</li>\n");
    }

    void closeLevel()
    {
        closeItem();
        m_list += QString(m_listLevels.size() - 1, u'\t') + closeTag(m_listLevels.back()) + u'\n';
        // The marker is removed last because the lines above still need it for the indent and for
        // the kind of closing tag.
        m_listLevels.chop(1);
    }

    void closeLists()
    {
        if (m_listLevels.isEmpty())
            return;
        while (!m_listLevels.isEmpty())
            closeLevel();
        // Removes the line break left by the last closeLevel(), since block() puts its own between
        // blocks.
        m_list.chop(1);
        block(m_list);
        m_list.clear();
    }

    // "||head||head||" and "|cell|cell|": a link's or a monospace's bar is not a cell's.
    void tableRow(QStringView row)
    {
        // An empty m_table means that no table is open, so the first row writes the opening tags
        // and flushTable() the closing ones.
        if (m_table.isEmpty())
            m_table = QStringLiteral("<div class='table-wrap'>\n<table class='confluenceTable'><tbody>\n");
        m_table += QLatin1String("<tr>\n");
        qsizetype i = 0;
        const qsizetype n = row.size();
        while (i < n) {
            bool head = false;
            // The bar in front of a cell decides its kind, so one row can mix both:
            // "||Name|value|" gives a heading cell and a data cell.
            if (row.mid(i, 2) == u"||") {
                head = true;
                i += 2;
            } else if (row[i] == u'|') {
                ++i;
            }
            // The closing bar of a row has nothing after it and must not start another cell.
            // "||A||B||" yields A and B, and the last "||" moves the index to 8, the end.
            if (i >= n)
                break;
            qsizetype end = i;
            int brackets = 0;
            while (end < n) {
                const QChar c = row[end];
                // An escaped character is stepped over together with its backslash, so "\|" stays
                // in the cell and inlineText() prints the bar.
                if (c == u'\\' && end + 1 < n) {
                    end += 2;
                    continue;
                }
                // Jumps over the whole monospace phrase: "|{{a|b}}|c|" has the two cells "{{a|b}}"
                // and "c". Without a closing "}}" the braces are ordinary characters.
                if (c == u'{' && row.mid(end, 2) == u"{{") {
                    const qsizetype close = row.indexOf(u"}}", end + 2);
                    if (close > 0) {
                        end = close + 2;
                        continue;
                    }
                }
                if (c == u'[')
                    ++brackets;
                else if (c == u']' && brackets > 0)
                    --brackets;
                else if (c == u'|' && brackets == 0)
                    break;
                ++end;
            }
            const QStringView cell = row.mid(i, end - i);
            if (end >= n && cell.trimmed().isEmpty())
                break;
            m_table += head ? QLatin1String("<th class='confluenceTh'>") : QLatin1String("<td class='confluenceTd'>");
            inlineText(m_table, cell.trimmed());
            m_table += head ? QLatin1String("</th>\n") : QLatin1String("</td>\n");
            // The index stops on the bar that ended the cell, because that bar also opens the next
            // one and sets its kind.
            i = end;
        }
        m_table += QLatin1String("</tr>\n");
    }

    void flushTable()
    {
        if (m_table.isEmpty())
            return;
        block(m_table + QLatin1String("</tbody></table>\n</div>"));
        m_table.clear();
    }

    void flushParagraph()
    {
        // The lines are joined with line breaks, which inlineText() turns into "<br/>". Effects
        // stop at such a break, while a colour may run across it.
        const QString text = m_paragraph.join(u'\n').trimmed();
        m_paragraph.clear();
        if (text.isEmpty())
            return;
        QString html = QStringLiteral("<p>");
        inlineText(html, text);
        html += QLatin1String("</p>");
        block(html);
    }

    void flushAll()
    {
        flushParagraph();
        closeLists();
        flushTable();
    }

    void block(const QString &html)
    {
        if (!m_html.isEmpty())
            m_html += u'\n';
        m_html += html;
    }

    // MARK: Phrases

    // A phrase starts after a word (but for superscripts and subscripts: "x^2^", "H~2~O")
    // and not before a blank.
    static bool withinWords(QChar marker) { return marker == u'^' || marker == u'~'; }

    static bool opens(QStringView t, qsizetype i, qsizetype length)
    {
        const QChar marker = t[i];
        // Refuses a marker inside a word, so "snake_case" and "2*3*4" stay as they are, and one
        // that follows its own kind, so that runs such as "--" are not taken apart.
        if (i > 0 && ((isWordCharacter(t[i - 1]) && !withinWords(marker)) || t[i - 1] == marker))
            return false;
        return i + length < t.size() && !t[i + length].isSpace() && t[i + length] != marker;
    }

    // *bold*, _italic_, -deleted-, +inserted+, ^superscript^, ~subscript~, ??citation??
    qsizetype effect(QString &html, QStringView t, qsizetype i)
    {
        const QChar c = t[i];
        const char *tag = nullptr;
        switch (c.unicode()) {
        case '*': tag = "b"; break;
        case '_': tag = "em"; break;
        case '-': tag = "del"; break;
        case '+': tag = "ins"; break;
        case '^': tag = "sup"; break;
        case '~': tag = "sub"; break;
        case '?': tag = "cite"; break;
        default: return 0;
        }
        const qsizetype length = c == u'?' ? 2 : 1;
        if (length == 2 && t.mid(i, 2) != u"??")
            return 0;
        if (!opens(t, i, length))
            return 0;
        const QStringView marker = t.mid(i, length);
        const qsizetype line = t.indexOf(u'\n', i);
        const qsizetype limit = line < 0 ? t.size() : line;
        // The search starts one character past the opening, so the phrase is never empty, and
        // stays on the same line. Nothing is written before a closing marker is accepted, which
        // leaves html untouched when the result is 0.
        for (qsizetype end = t.indexOf(marker, i + length + 1); end > 0 && end < limit; end = t.indexOf(marker, end + 1)) {
            const qsizetype after = end + length;
            // A marker after a blank, before a word or before its own kind cannot close, and the
            // search moves to the next one. In "*a *b*" the star at 3 follows a blank, so the one
            // at 5 closes and the bold text is "a *b".
            if (t[end - 1].isSpace() || (after < t.size() && ((isWordCharacter(t[after]) && !withinWords(c)) || t[after] == c)))
                continue;
            html += u'<' + QLatin1String(tag) + u'>';
            inlineText(html, t.mid(i + length, end - i - length));
            html += QLatin1String("</") + QLatin1String(tag) + u'>';
            return after - i;
        }
        return 0;
    }

    qsizetype monospace(QString &html, QStringView t, qsizetype i)
    {
        if (t.mid(i, 2) != u"{{")
            return 0;
        const qsizetype end = t.indexOf(u"}}", i + 2);
        const qsizetype line = t.indexOf(u'\n', i + 2);
        // One test covers both a missing end (-1) and the empty "{{}}". The contents are only
        // escaped, so markers inside monospace text are printed as written.
        if (end <= i + 2 || (line >= 0 && line < end))
            return 0;
        html += QLatin1String("<tt>");
        escape(html, t.mid(i + 2, end - i - 2));
        html += QLatin1String("</tt>");
        return end + 2 - i;
    }

    qsizetype colour(QString &html, QStringView t, qsizetype i)
    {
        if (!t.mid(i).startsWith(u"{color:"))
            return 0;
        const qsizetype close = t.indexOf(u'}', i);
        const QStringView value = t.mid(i + 7, close - i - 7);
        // Names and "#" values pass; a value with any other character, such as a blank or a
        // semicolon, leaves the macro in the text.
        if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'#'; }))
            return 0;
        const qsizetype end = t.indexOf(u"{color}", close + 1);
        if (end < 0)
            return 0;
        html += QLatin1String("<font color=\"") + escaped(value) + QLatin1String("\">");
        inlineText(html, t.mid(close + 1, end - close - 1));
        html += QLatin1String("</font>");
        return end + 7 - i;
    }

    // A link's text, in which addresses and issue keys link nowhere else.
    void linkText(QString &html, QStringView text)
    {
        // Also stops endless recursion: an issue link shows its key through inlineText(), where
        // issueKey() would find the same key again and link it once more.
        ++m_inLink;
        inlineText(html, text);
        --m_inLink;
        html += QLatin1String("</a>");
    }

    void externalLink(QString &html, const QString &address, QStringView text)
    {
        html += QLatin1String("<a href=\"") + escaped(address) + QLatin1String("\" class=\"external-link\" rel=\"nofollow\">");
        linkText(html, text);
    }

    void issueLink(QString &html, const QString &key, QStringView text)
    {
        html += QLatin1String("<a href=\"") + escaped(m_resolver.baseUrl + QLatin1String("/browse/") + key)
            + QLatin1String("\" class=\"issue-link\" data-issue-key=\"") + escaped(key) + QLatin1String("\">");
        linkText(html, text);
    }

    bool isIssue(const QString &key) const
    {
        // The callback may be empty, and calling an empty std::function throws, so it is tested
        // first. The key must fill the whole string: "ABC-1 X" has a key of length 5 in 7
        // characters and is refused.
        return m_resolver.issueExists && issueKeyLength(key) == key.size() && m_resolver.issueExists(key);
    }

    // [text|address], [address], [mailto:…], [ABC-1], [text|ABC-1], [#anchor], [~person]
    qsizetype link(QString &html, QStringView t, qsizetype i)
    {
        if (t[i] != u'[' || m_inLink)
            return 0;
        qsizetype end = i + 1;
        bool inImage = false;
        // A "]" between two "!" belongs to an image used as the link's text and does not end the
        // link. The link has to end on its own line.
        while (end < t.size() && t[end] != u'\n' && (t[end] != u']' || inImage)) {
            if (t[end] == u'!')
                inImage = !inImage;
            ++end;
        }
        if (end >= t.size() || t[end] != u']' || end == i + 1)
            return 0;
        const QStringView inside = t.mid(i + 1, end - i - 1);
        const qsizetype used = end + 1 - i;
        if (inside.startsWith(u'~')) {
            QString who = inside.mid(1).toString();
            if (who.startsWith(u"accountid:"))
                who = who.mid(10);
            const auto person = m_resolver.person ? m_resolver.person(who) : std::nullopt;
            // With no such person, or no callback, the mention stays in the text as written.
            if (!person)
                return 0;
            html += QLatin1String("<a href=\"") + escaped(person->profile) + QLatin1String("\" class=\"user-hover\" rel=\"")
                + escaped(person->id) + QLatin1String("\">") + escaped(person->name) + QLatin1String("</a>");
            return used;
        }
        qsizetype bar = -1;
        inImage = false;
        // Takes the last bar outside an image. In "[!a.png|thumbnail!|ABC-1]" the bar before
        // "thumbnail" is skipped, so the text is the image and the target "ABC-1".
        for (qsizetype k = 0; k < inside.size(); ++k) {
            if (inside[k] == u'!')
                inImage = !inImage;
            else if (inside[k] == u'|' && !inImage)
                bar = k;
        }
        const QStringView text = bar < 0 ? QStringView() : inside.left(bar).trimmed();
        const QString target = (bar < 0 ? inside : inside.mid(bar + 1)).trimmed().toString();
        if (isExternalAddress(target)) {
            const QString shown = target.startsWith(u"mailto:", Qt::CaseInsensitive) ? target.mid(7) : target;
            externalLink(html, target, text.isEmpty() ? QStringView(shown) : text);
            return used;
        }
        // A path on the site gets baseUrl in front. "//" is refused because, with an empty
        // baseUrl, browsers would read what follows as the name of another host.
        if (target.startsWith(u'/') && !target.startsWith(u"//") && !target.contains(u' ')) {
            externalLink(html, m_resolver.baseUrl + target, text.isEmpty() ? QStringView(target) : text);
            return used;
        }
        if (target.size() > 1 && target.startsWith(u'#') && !target.contains(u' ')) {
            html += QLatin1String("<a href=\"") + escaped(target) + QLatin1String("\">");
            linkText(html, text.isEmpty() ? QStringView(target).mid(1) : text);
            return used;
        }
        // Inside brackets a key may be in lower case, so [abc-1] links to ABC-1. In running text
        // issueKey() accepts capitals only.
        if (isIssue(target.toUpper())) {
            const QString key = target.toUpper();
            issueLink(html, key, text.isEmpty() ? QStringView(key) : text);
            return used;
        }
        return 0;
    }

    // !file.png!, !file.png|thumbnail!, !file.png|width=300!, !https://…/shot.png!
    qsizetype image(QString &html, QStringView t, qsizetype i)
    {
        // Keeps ordinary exclamation marks out: one after a word ("Stop!"), before a blank or
        // before another "!" starts no image.
        if (t[i] != u'!' || (i > 0 && isWordCharacter(t[i - 1])) || i + 1 >= t.size() || t[i + 1].isSpace() || t[i + 1] == u'!')
            return 0;
        const qsizetype end = t.indexOf(u'!', i + 1);
        const qsizetype line = t.indexOf(u'\n', i + 1);
        if (end < 0 || (line >= 0 && line < end))
            return 0;
        const QStringView inside = t.mid(i + 1, end - i - 1);
        const qsizetype bar = inside.indexOf(u'|');
        const QString name = (bar < 0 ? inside : inside.left(bar)).toString();
        const QStringView options = bar < 0 ? QStringView() : inside.mid(bar + 1);
        // A name needs a dot unless it is a full address, so "!important!" stays text, and so does
        // a name with a blank in it.
        if (name.contains(u' ') || name.isEmpty() || (!isExternalAddress(name) && !name.contains(u'.')))
            return 0;
        bool thumbnail = false;
        QString size;
        for (const QStringView option : options.split(u',', Qt::SkipEmptyParts)) {
            const QStringView trimmed = option.trimmed();
            if (trimmed == u"thumbnail")
                thumbnail = true;
            for (const char *dimension : { "width=", "height=" }) {
                const QStringView value = trimmed.mid(qstrlen(dimension));
                // Only digits are accepted: "width=300" becomes the attribute width="300", while
                // "width=300px" is ignored. The size is used for the thumbnail as well as for the
                // full picture.
                if (trimmed.startsWith(QLatin1String(dimension)) && !value.isEmpty()
                    && std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); }))
                    size += u' ' + QLatin1String(dimension) + u'"' + value.toString() + u'"';
            }
        }
        const qsizetype used = end + 1 - i;
        const auto picture = [&](const QString &source) {
            return QLatin1String("<img src=\"") + escaped(source) + u'"' + size + QLatin1String(" style=\"border: 0px solid black\" />");
        };
        if (isExternalAddress(name) && !name.startsWith(u"mailto:", Qt::CaseInsensitive)) {
            html += QLatin1String("<span class=\"image-wrap\" style=\"\">") + picture(name) + QLatin1String("</span>");
            return used;
        }
        const auto file = m_resolver.attachment ? m_resolver.attachment(name) : std::nullopt;
        // An unknown file still uses up the markup and shows a message in its place. Without an
        // attachment callback this happens to every file name.
        if (!file) {
            html += QLatin1String("<span class=\"error\">Unable to render embedded object: File (") + escaped(name)
                + QLatin1String(") not found.</span>");
            return used;
        }
        html += QLatin1String("<span class=\"image-wrap\" style=\"\">");
        // A thumbnail links to the full file. When the file has none, the option is ignored and
        // the full picture is shown.
        if (thumbnail && !file->thumbnail.isEmpty()) {
            const QString id = QString::number(file->id);
            html += QLatin1String("<a id=\"") + id + QLatin1String("_thumb\" href=\"") + escaped(file->content) + QLatin1String("\" title=\"")
                + escaped(name) + QLatin1String("\" file-preview-type=\"image\" file-preview-id=\"") + id
                + QLatin1String("\" file-preview-title=\"") + escaped(name) + QLatin1String("\">") + picture(file->thumbnail)
                + QLatin1String("</a>");
        } else {
            html += picture(file->content);
        }
        html += QLatin1String("</span>");
        return used;
    }

    // A web address in the text, without the punctuation that ends its sentence.
    qsizetype bareAddress(QString &html, QStringView t, qsizetype i)
    {
        const QStringView rest = t.mid(i);
        if (m_inLink || (!rest.startsWith(u"http://") && !rest.startsWith(u"https://")))
            return 0;
        // An address that continues a word, a path or a quoted or assigned value is left alone.
        if (i > 0 && (isWordCharacter(t[i - 1]) || t[i - 1] == u'/' || t[i - 1] == u'"' || t[i - 1] == u'='))
            return 0;
        qsizetype end = 0;
        while (end < rest.size() && !rest[end].isSpace() && !QStringView(u"[]|<>\"{}!").contains(rest[end]))
            ++end;
        // Strips several characters if need be: an address followed by ")." loses both, and
        // inlineText() prints them after the link because they are not counted in the result.
        while (end > 0 && QStringView(u".,;:?)'").contains(rest[end - 1]))
            --end;
        const QString address = rest.left(end).toString();
        // Trimming can leave only the scheme, which is no address, so the text is then printed as
        // it stands.
        if (!isExternalAddress(address))
            return 0;
        // The address is escaped and not passed to inlineText(), so an underscore or hyphen in it
        // starts no effect.
        html += QLatin1String("<a href=\"") + escaped(address) + QLatin1String("\" class=\"external-link\" rel=\"nofollow\">")
            + escaped(address) + QLatin1String("</a>");
        return end;
    }

    // An issue key of the site in the text links to the issue.
    qsizetype issueKey(QString &html, QStringView t, qsizetype i)
    {
        // A key after a hyphen or slash is taken as part of something longer, such as a path, and
        // stays text. The callback is asked only about text that already has the shape of a key.
        if (!m_resolver.issueExists || m_inLink || (i > 0 && (isWordCharacter(t[i - 1]) || t[i - 1] == u'-' || t[i - 1] == u'/')))
            return 0;
        const qsizetype length = issueKeyLength(t.mid(i));
        if (!length)
            return 0;
        const QString key = t.mid(i, length).toString();
        if (!m_resolver.issueExists(key))
            return 0;
        issueLink(html, key, key);
        return length;
    }

    // Held by reference, so the Resolver has to outlive the renderer. The inner renderer of a
    // quote shares the same one.
    const Resolver &m_resolver;
    QString m_html;
    QStringList m_paragraph;
    QString m_listLevels; // the markers of the open lists, outermost first
    QString m_list;
    QString m_table;
    // Above zero while a link's text is being rendered; link(), bareAddress() and issueKey() then
    // refuse, so that links do not nest.
    int m_inLink = 0;
};

} // namespace

QString JiraSiteMarkup::html(const QString &markup, const Resolver &resolver)
{
    Renderer renderer(resolver);
    return renderer.blocks(markup);
}
