#include "Modules/IssueDetail/IssueDetailPage.h"

#include "Model/User.h"
#include "Model/ZuvoComment.h"
#include "Services/RelativeDateFormatter.h"
#include "Support/DateFormatter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace IssueDetailPage {

namespace {

// The avatar floats at the left of the author's line; the name is indented past it as far
// as the text below is (a float has no margin of its own in the text view). The
// text view lays blocks out much faster than tables, which counts with hundreds of comments.
const QString commentTemplate = u"<div class=\"comment-container\">"
                                u"<p class=\"comment-author\"><img class=\"comment-avatar\" src=\"COMMENT_AUTHOR_IMAGE\" "
                                u"width=\"30\" height=\"30\" align=\"left\" alt=\"\">"
                                u"<b>COMMENT_AUTHOR</b> <span class=\"comment-date\">COMMENT_DATE</span></p>"
                                u"<div class=\"comment-text\">COMMENT_CONTENT</div>"
                                u"</div>"_s;

const QString pageTemplate = u"<html><head><style>"
                             u".comment-container { margin-bottom: 18px; }"
                             u".comment-author { margin-bottom: 2px; text-indent: 10px; }"
                             u".comment-text { margin-left: 40px; }"
                             u".comment-date { color: gray; font-size: small; }"
                             u"</style></head><body>REPLACE_ME_CONTENT</body></html>"_s;

} // namespace

QString page(const QString &content)
{
    return pagePieces({ content }).join(QString());
}

QStringList pagePieces(const QStringList &content)
{
    const QString marker = QString::fromUtf16(contentMarker);
    const qsizetype at = pageTemplate.indexOf(marker);
    return QStringList{ pageTemplate.left(at) } + content + QStringList{ pageTemplate.sliced(at + marker.size()) };
}

std::optional<QUrl> baseURL(const std::optional<QString> &hostname)
{
    if (!hostname || hostname->isEmpty())
        return std::nullopt;
    const QUrl url(u"https://"_s + *hostname, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString substitute(const QString &templateText, const QHash<QString, QString> &values)
{
    QStringList keys = values.keys();
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString result;
    result.reserve(templateText.size());
    qsizetype position = 0;
    while (position < templateText.size()) {
        bool replaced = false;
        for (const QString &key : std::as_const(keys)) {
            if (QStringView(templateText).sliced(position).startsWith(key)) {
                result += values.value(key);
                position += key.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result += templateText.at(position++);
    }
    return result;
}

QString webAddressAttribute(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s))
        return {};
    return url.toString(QUrl::FullyEncoded).toHtmlEscaped();
}

QString commentDateText(const std::optional<QString> &createdAt, const QDate &today)
{
    if (!createdAt)
        return {};
    const QDateTime date = DateFormatter::iso8601().dateFrom(*createdAt);
    if (!date.isValid())
        return *createdAt;
    return RelativeDateFormatter::relativeDateTime().stringFrom(date, today);
}

CommentValues commentValues(const ZuvoComment *comment)
{
    CommentValues values;
    if (!comment)
        return values;
    if (const User *author = comment->author()) {
        values.avatarURL = author->avatarUrl();
        values.author = author->displayName();
    }
    const QString createdAt = comment->createdAt();
    if (!createdAt.isNull())
        values.createdAt = createdAt;
    values.body = comment->body();
    return values;
}

// A comment's block as three pieces: the site's rendering of its body stands between the
// block's two halves, uncopied.
void appendCommentPieces(QStringList &pieces, const CommentValues &comment, const QDate &today)
{
    const QString marker = u"COMMENT_CONTENT"_s;
    const qsizetype at = commentTemplate.indexOf(marker);
    const QHash<QString, QString> values = {
        { u"COMMENT_AUTHOR_IMAGE"_s, webAddressAttribute(comment.avatarURL) },
        { u"COMMENT_AUTHOR"_s, comment.author.toHtmlEscaped() },
        { u"COMMENT_DATE"_s, commentDateText(comment.createdAt, today).toHtmlEscaped() },
    };
    pieces << substitute(commentTemplate.left(at), values) << comment.body
           << substitute(commentTemplate.sliced(at + marker.size()), values);
}

QString commentBlock(const ZuvoComment *comment, const QDate &today)
{
    return commentBlock(commentValues(comment), today);
}

QString commentBlock(const CommentValues &comment, const QDate &today)
{
    QStringList pieces;
    appendCommentPieces(pieces, comment, today);
    return pieces.join(QString());
}

QStringList commentPieces(const QList<ZuvoComment *> &comments, const QDate &today)
{
    QStringList pieces;
    for (const ZuvoComment *comment : comments)
        appendCommentPieces(pieces, commentValues(comment), today);
    return pieces;
}

QString commentBlocks(const QList<ZuvoComment *> &comments, const QDate &today)
{
    return commentPieces(comments, today).join(QString());
}

} // namespace IssueDetailPage
