#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class ZuvoComment;

// The HTML documents of the description and comments rows. The site's own renderings
// (descriptions and comment bodies) go in as the site made them: the view they are shown in
// runs no script and loads only web images. Everything else that comes from the store
// (names, addresses, dates) is escaped before it goes in.
namespace IssueDetailPage {

// The marker of a page where its content goes.
inline constexpr char16_t contentMarker[] = u"REPLACE_ME_CONTENT";

// The page around a description or the comment blocks.
QString page(const QString &content);
// The same page in pieces, the content's own pieces untouched between the template's two
// halves: the view reads them as one page without a very large rendering being copied.
QStringList pagePieces(const QStringList &content);

// "https://" and the host name, the base of the site's relative addresses; none without a
// host or when that gives no address.
std::optional<QUrl> baseURL(const std::optional<QString> &hostname);

// Every placeholder of the template replaced by its value in one pass over the template:
// a value is never searched for placeholders, so a name that reads "COMMENT_DATE" stays a
// name. Placeholders are tried longest first.
QString substitute(const QString &templateText, const QHash<QString, QString> &values);

// What a comment's block shows, read from the store at once, so that the block can be made
// later, when it is needed.
struct CommentValues
{
    QString avatarURL;
    QString author;
    std::optional<QString> createdAt;
    QString body;

    friend bool operator==(const CommentValues &, const CommentValues &) = default;
};
CommentValues commentValues(const ZuvoComment *comment);

// One block of a comment: avatar, author, date, body.
QString commentBlock(const ZuvoComment *comment, const QDate &today = QDate::currentDate());
QString commentBlock(const CommentValues &comment, const QDate &today = QDate::currentDate());
// The comment's date: its "created" text as a local date and time, or the text itself
// when it does not read; empty without one.
QString commentDateText(const std::optional<QString> &createdAt, const QDate &today = QDate::currentDate());
// The blocks of the comments, in order, with nothing between them.
QString commentBlocks(const QList<ZuvoComment *> &comments, const QDate &today = QDate::currentDate());
// The same blocks in pieces, each comment's body a piece of its own.
QStringList commentPieces(const QList<ZuvoComment *> &comments, const QDate &today = QDate::currentDate());
void appendCommentPieces(QStringList &pieces, const CommentValues &comment, const QDate &today = QDate::currentDate());

// An address fit for an image or link attribute: http and https only, escaped; empty
// for any other.
QString webAddressAttribute(const QString &address);

} // namespace IssueDetailPage
