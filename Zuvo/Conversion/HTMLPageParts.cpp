#include "Conversion/HTMLPageParts.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A tag longer than this is left out (and a start tag opens nothing): real tags are short, and
// the text view reads a long one slowly.
constexpr qsizetype maximumTagSize = 8 * 1024;
// A style sheet longer than this is left out; the page's style sheets are carried into its
// later parts up to this much.
constexpr qsizetype maximumStyleSheetSize = 16 * 1024;
// A start tag opened again at the start of a later part keeps its attributes up to this size.
constexpr qsizetype maximumReopenedTagSize = 512;
// A part reads at most this many times its size of the page: one of elements left out, which
// show nothing, ends there too.
constexpr qsizetype maximumReadPerPartSize = 8;

bool isOneOf(QStringView name, std::initializer_list<QStringView> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(QStringView name)
{
    return isOneOf(name, { u"area", u"base", u"br", u"col", u"embed", u"hr", u"img", u"input", u"link", u"meta",
                             u"param", u"source", u"track", u"wbr" });
}

bool isTablePart(QStringView name)
{
    return isOneOf(name, { u"table", u"thead", u"tbody", u"tfoot", u"tr", u"td", u"th", u"caption", u"colgroup" });
}

bool isBlock(QStringView name)
{
    return isOneOf(name, { u"address", u"article", u"aside", u"blockquote", u"center", u"div", u"dl", u"dd", u"dt",
                             u"fieldset", u"footer", u"form", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"header",
                             u"hr", u"li", u"menu", u"nav", u"ol", u"p", u"pre", u"section", u"table", u"ul", u"tr" });
}

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

// Where the tag that starts at `from` ('<') ends, after its '>'; -1 when it does not end.
qsizetype tagEnd(QStringView page, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from + 1; i < page.size(); ++i) {
        const QChar c = page[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return -1;
}

// Where a cut of a text may fall at or before `cut`: not inside a character reference, not
// between the two halves of a surrogate pair.
qsizetype safeCut(QStringView text, qsizetype cut)
{
    const qsizetype ampersand = text.left(cut).lastIndexOf(u'&');
    if (ampersand >= 0 && cut - ampersand <= 32 && !text.sliced(ampersand, cut - ampersand).contains(u';'))
        cut = ampersand;
    if (cut > 0 && cut < text.size() && text[cut - 1].isHighSurrogate())
        --cut;
    return cut;
}

} // namespace

HTMLPageParts::HTMLPageParts(QStringList pieces) : HTMLPageParts(std::move(pieces), Limits())
{
}

HTMLPageParts::HTMLPageParts(QStringList pieces, Limits limits) : m_pieces(std::move(pieces)), m_limits(limits)
{
    m_limits.partSize = std::max<qsizetype>(m_limits.partSize, 1024);
    m_limits.elements = std::max(m_limits.elements, 100);
    m_limits.depth = std::max(m_limits.depth, 4);
    m_limits.tableDepth = std::max(m_limits.tableDepth, 1);
    skipEnds(m_starts.first());
}

void HTMLPageParts::skipEnds(State &state) const
{
    while (state.piece < m_pieces.size() && state.position >= m_pieces.at(state.piece).size()) {
        ++state.piece;
        state.position = 0;
    }
}

bool HTMLPageParts::atEnd(const State &state) const
{
    return state.piece >= m_pieces.size();
}

QString HTMLPageParts::part(int index)
{
    if (index < 0)
        return {};
    // Parts are found one after the other; what is open at each start is kept.
    while (m_starts.size() <= index) {
        State next = m_starts.last();
        if (atEnd(next))
            return {};
        scan(next);
        m_starts.append(next);
    }
    State state = m_starts.at(index);
    if (atEnd(state) || (index > 0 && restIsEmpty(state)))
        return {};
    const QString html = scan(state);
    if (m_starts.size() == index + 1)
        m_starts.append(state);
    return html;
}

bool HTMLPageParts::hasPartAfter(int index)
{
    if (index < 0)
        return !atEnd(m_starts.first());
    part(index);
    if (m_starts.size() <= index + 1)
        return false;
    const State &next = m_starts.at(index + 1);
    return !atEnd(next) && !restIsEmpty(next);
}

// Whether nothing but blanks, end tags, comments and declarations follow: a part of those
// would show nothing.
bool HTMLPageParts::restIsEmpty(const State &from) const
{
    qsizetype budget = m_limits.partSize;
    for (qsizetype piece = from.piece; piece < m_pieces.size(); ++piece) {
        const QStringView page(m_pieces.at(piece));
        qsizetype i = piece == from.piece ? from.position : 0;
        while (i < page.size()) {
            if (--budget < 0)
                return false;
            const QChar c = page[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (c != u'<' || i + 1 >= page.size())
                return false;
            const QChar next = page[i + 1];
            if (next != u'/' && next != u'!' && next != u'?')
                return false;
            const qsizetype end = page.sliced(i).startsWith(u"<!--") ? page.indexOf(u"-->", i + 4) : page.indexOf(u'>', i);
            if (end < 0)
                break;
            budget -= end - i;
            i = end + 1;
        }
    }
    return true;
}

QString HTMLPageParts::scan(State &state) const
{
    QString out;
    // What was open where the part before ended opens again; the page's style sheets first.
    if (state.piece > 0 || state.position > 0) {
        out += state.styleSheets;
        for (const Open &open : std::as_const(state.open))
            out += open.startTag.size() <= maximumReopenedTagSize ? open.startTag : u'<' + open.name + u'>';
    }
    const auto countOf = [&](QStringView name) {
        return std::count_if(state.open.cbegin(), state.open.cend(), [&](const Open &open) { return open.name == name; });
    };
    // Closes what a start tag closes by itself: a list item the one before it, a row the one
    // before, a cell the one before, a block an open paragraph.
    const auto closeImplied = [&](QStringView name) {
        const auto closeUpTo = [&](std::initializer_list<QStringView> closed, std::initializer_list<QStringView> fences) {
            for (qsizetype i = state.open.size() - 1; i >= 0; --i) {
                if (isOneOf(state.open.at(i).name, fences))
                    return;
                if (isOneOf(state.open.at(i).name, closed)) {
                    state.open.resize(i);
                    return;
                }
            }
        };
        if (name == u"li")
            closeUpTo({ u"li" }, { u"ul", u"ol", u"menu", u"table" });
        else if (name == u"dt" || name == u"dd")
            closeUpTo({ u"dt", u"dd" }, { u"dl", u"table" });
        else if (name == u"tr")
            closeUpTo({ u"tr" }, { u"table" });
        else if (name == u"td" || name == u"th")
            closeUpTo({ u"td", u"th" }, { u"tr", u"table" });
        else if (name == u"thead" || name == u"tbody" || name == u"tfoot")
            closeUpTo({ u"thead", u"tbody", u"tfoot" }, { u"table" });
        else if (name == u"option")
            closeUpTo({ u"option" }, { u"select" });
        if (isBlock(name) && !state.open.isEmpty() && state.open.last().name == u"p")
            state.open.removeLast();
    };

    const qsizetype readLimit = maximumReadPerPartSize * m_limits.partSize;
    qsizetype read = 0;
    int elements = 0;
    bool full = false;
    // Each piece is read whole on its own: a tag never runs from one piece into the next.
    for (; !full && state.piece < m_pieces.size(); skipEnds(state)) {
        const QStringView page(m_pieces.at(state.piece));
        qsizetype &i = state.position;
        qsizetype counted = i;
        while (i < page.size()) {
            read += i - counted;
            counted = i;
            if (out.size() >= m_limits.partSize || elements >= m_limits.elements || read >= readLimit) {
                full = true;
                break;
            }
            const QChar c = page[i];
            if (c != u'<') {
                qsizetype end = page.indexOf(u'<', i);
                if (end < 0)
                    end = page.size();
                const qsizetype room = m_limits.partSize - out.size();
                if (end - i > room) {
                    const qsizetype cut = safeCut(page.sliced(i), room);
                    // A part that has taken something ends before a reference it cannot hold
                    // whole; one that has not takes at least a little.
                    if (cut == 0 && read > 0) {
                        full = true;
                        break;
                    }
                    end = i + (cut > 0 ? cut : std::min(end - i, std::max<qsizetype>(room, 64)));
                }
                out += page.sliced(i, end - i);
                i = end;
                continue;
            }
            const QStringView rest = page.sliced(i);
            if (rest.startsWith(u"<!--")) {
                const qsizetype end = page.indexOf(u"-->", i + 4);
                i = end < 0 ? page.size() : end + 3;
                continue;
            }
            const bool isEnd = rest.size() > 1 && rest[1] == u'/';
            const qsizetype nameStart = isEnd ? 2 : 1;
            if (rest.size() > 1 && (rest[1] == u'!' || rest[1] == u'?')) {
                const qsizetype end = tagEnd(page, i);
                i = end < 0 ? page.size() : end;
                continue;
            }
            if (rest.size() <= nameStart || !rest[nameStart].isLetter()) {
                out += u"&lt;"_s;
                ++i;
                continue;
            }
            qsizetype nameEnd = nameStart;
            while (nameEnd < rest.size() && isNameCharacter(rest[nameEnd]))
                ++nameEnd;
            const QString name = rest.sliced(nameStart, nameEnd - nameStart).toString().toLower();
            const qsizetype end = tagEnd(page, i);
            if (end < 0) {
                i = page.size();
                break;
            }
            const QStringView tag = page.sliced(i, end - i);
            i = end;
            if (tag.size() > maximumTagSize)
                continue;

            if (isEnd) {
                if (int &leftOut = state.leftOut[name]; leftOut > 0) {
                    --leftOut;
                    continue;
                }
                for (qsizetype k = state.open.size() - 1; k >= 0; --k) {
                    if (state.open.at(k).name == name) {
                        state.open.resize(k);
                        out += tag;
                        break;
                    }
                }
                continue;
            }

            // Scripts never run and titles are not shown; style sheets stay, and go with the
            // later parts too.
            if (name == u"script" || name == u"style" || name == u"title") {
                const qsizetype close = page.indexOf(u"</"_s + name, i, Qt::CaseInsensitive);
                const qsizetype contentEnd = close < 0 ? page.size() : close;
                const qsizetype after = close < 0 ? page.size() : std::max(tagEnd(page, close), close + 2);
                if (name == u"style" && after - (i - tag.size()) <= maximumStyleSheetSize) {
                    const QString sheet = tag.toString() + page.sliced(i, contentEnd - i).toString() + u"</style>"_s;
                    out += sheet;
                    if (state.styleSheets.size() + sheet.size() <= maximumStyleSheetSize)
                        state.styleSheets += sheet;
                }
                i = after;
                continue;
            }

            const bool selfClosing = tag.size() >= 2 && tag[tag.size() - 2] == u'/';
            const bool opens = !isVoid(name) && !selfClosing;
            if (opens)
                closeImplied(name);
            const bool inLeftOutTable = state.leftOut.value(u"table"_s) > 0 && isTablePart(name);
            const bool tooDeep = opens && qsizetype(state.open.size()) >= m_limits.depth;
            const bool tableTooDeep = name == u"table" && countOf(u"table") >= m_limits.tableDepth;
            if (inLeftOutTable || tooDeep || tableTooDeep) {
                if (opens)
                    ++state.leftOut[name];
                // What the left-out element kept apart stays apart.
                if (name == u"td" || name == u"th") {
                    out += u' ';
                } else if (isBlock(name)) {
                    out += u"<br>"_s;
                    ++elements;
                }
                continue;
            }
            out += tag;
            ++elements;
            if (opens)
                state.open.append({ name, tag.toString() });
        }
    }
    skipEnds(state);
    // A part that is cut closes what is open, so that what follows it stands outside.
    if (!atEnd(state)) {
        for (qsizetype k = state.open.size() - 1; k >= 0; --k)
            out += u"</"_s + state.open.at(k).name + u'>';
    }
    return out;
}
