#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A page of the site as the text view can lay it out at once: elements nested deeper than
// real pages nest are left out (their text stays, table cells and blocks apart), and a page
// past a size or a number of elements is cut into parts, shown one at a time. The text
// view's layout takes times that grow steeply with nesting (tables above all), with size and
// with the number of elements (line breaks above all); so bounded, no page stalls the
// window, and memory stays within a small multiple of the page.
//
// A part is cut between two tokens (or inside a text, never inside a character reference or
// a surrogate pair) and closes what is open there; the next part starts by opening it again,
// after the page's style sheets. Scripts, comments and declarations are left out.
//
// The page may come in pieces (a template's and the site's renderings set into it), read in
// order as one page without being joined: a very large rendering is then never copied. Each
// piece is read whole on its own; a tag never runs from one piece into the next.
class HTMLPageParts
{
public:
    struct Limits
    {
        qsizetype partSize = 48 * 1024; // characters of a part, about
        int elements = 3000;            // elements (and line breaks) of a part
        int depth = 40;                 // elements open at once
        int tableDepth = 3;             // tables open at once
    };

    HTMLPageParts() = default;
    explicit HTMLPageParts(QStringList pieces);
    HTMLPageParts(QStringList pieces, Limits limits);

    // The part's HTML, numbered from 0; empty past the last.
    QString part(int index);
    // Whether the page goes on after the part.
    bool hasPartAfter(int index);

private:
    struct Open
    {
        QString name;
        QString startTag;
    };
    // Where a part starts and what is open there.
    struct State
    {
        qsizetype piece = 0;
        qsizetype position = 0;
        QList<Open> open;
        QHash<QString, int> leftOut; // elements left out and not closed yet, by name
        QString styleSheets;
    };

    // Makes the part that starts at `state` and moves `state` to where the next one starts.
    QString scan(State &state) const;
    bool restIsEmpty(const State &from) const;
    // Moves past the ends of pieces, to the next character there is.
    void skipEnds(State &state) const;
    bool atEnd(const State &state) const;

    QStringList m_pieces;
    Limits m_limits;
    QList<State> m_starts{ State() };
};
