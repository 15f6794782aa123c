/*
 * Answers the REST, agile and browser requests of a Jira site from a JiraSiteState held in memory.
 * answer() logs what route() returns; route() takes the site's base path off, picks the first
 * table entry that fits path and method, and runs its handler under m_lock, shared for reads and
 * exclusive for writes. Handlers build their JSON with JiraSiteJSON and change the state through
 * JiraSiteWrites, while searches and boards go through compile() and matches(). matches() keeps
 * its results per m_version, so a change to the state must come with a new version and
 * updateRelations(), as route() and change() see to. Pointers into the state hold only while the
 * lock is held.
 */
#include "Testing/JiraSite.h"

#include "Support/ZuvoLog.h"
#include "Testing/JiraSiteJSON.h"
#include "Testing/JiraSiteQuery.h"
#include "Testing/JiraSiteWrites.h"
#include "Testing/JsonBytes.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QReadLocker>
#include <QUrl>
#include <QUrlQuery>
#include <QWriteLocker>
#include <QXmlStreamWriter>

#include <algorithm>

using State = JiraSiteState;
using Issue = JiraSiteState::Issue;

// What route() hands a handler for one request. The request is held by reference and the captures
// belong to this call, so nothing here may be kept after the handler returns.
struct JiraSite::Call
{
    const Request &request;
    // One text for each "{}" or "**" of the pattern, in the pattern's order: the path
    // "/secure/attachment/12/a.png" gives "12" and "a.png". Handlers read them with value(), which
    // gives an empty text if there is none.
    QStringList captures;
    QString person; // who signed the request
};

// One entry of the table in routes(). Patterns and paths are both split at slashes with empty
// pieces dropped, so a leading, doubled or trailing slash makes no difference to a match.
struct JiraSite::Route
{
    // Written in capitals, since route() compares it with the request's method in capitals.
    QByteArray method;
    QStringList pattern; // "{}" takes one segment, a last "**" the rest
    Handler handler;
    // Set for a handler that changes the state or the sessions: route() then holds the lock
    // exclusively, and counts a new version if the answer's status is below 300.
    bool writes = false;
    // Set for a handler that may run with an empty Call::person; on the others route() answers 401
    // before the handler is reached.
    bool anonymous = false;
};

namespace {

// Meant for lists and objects only: toObject() of a text, a number or null is an empty object, so
// such a value would be written as "{}".
QByteArray compact(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// Takes a JSON number or a text holding one, as clients send both: 50 and "50" give 50. A fraction
// loses what follows the point. Null, a missing value, a list and a text that is no whole number
// give the fallback.
qint64 numberOf(const QJsonValue &value, qint64 fallback = 0)
{
    if (value.isDouble())
        return qint64(value.toDouble());
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    return ok ? number : fallback;
}

// A list the request gives either as a JSON list of texts or as one comma-separated text.
QStringList listOf(const QJsonValue &value)
{
    // Empty pieces are dropped and blanks are kept: "id,,key" gives "id" and "key", and "id, key"
    // gives "id" and " key".
    if (value.isString())
        return value.toString().split(u',', Qt::SkipEmptyParts);
    // A missing value ends up here too; toArray() is then empty, and so is the result.
    QStringList list;
    for (const QJsonValue &element : value.toArray())
        list.append(element.toString());
    return list;
}

// A token carries its own position, so the site need not remember the pages it has given out. For
// offset 50 the text is "50:" and the first 12 hex digits of the query's SHA-1, which is 15 bytes
// or 20 characters of Base64. The hash ties the token to the query it was made for.
QString pageToken(qint64 offset, const QString &jql)
{
    const QByteArray hash = QCryptographicHash::hash(jql.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QString::fromLatin1(
        (QByteArray::number(offset) + ':' + hash).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Reads the offset back from a token of pageToken(), or gives nothing if the token does not belong
// to this query.
std::optional<qint64> offsetOfToken(const QString &token, const QString &jql)
{
    const QByteArray text = QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding);
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 offset = text.left(colon).toLongLong(&ok);
    // Making the token again and comparing the whole text covers several cases in one step: a
    // token of another query, a changed hash, and another spelling of the number such as "050". A
    // negative offset would pass, which is why searchPage() looks at the sign afterwards.
    if (!ok || pageToken(offset, jql) != token)
        return std::nullopt;
    return offset;
}

// Only the title is escaped here. The body goes in as markup, so a caller has to escape the names
// and texts it puts there.
QString htmlPage(const QString &title, const QString &body)
{
    // Both texts go into one arg() call, which fills the two places in one pass; with chained
    // calls a "%2" inside the title would be taken for the place of the body.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head><body>%2</body></html>")
        .arg(title.toHtmlEscaped(), body);
}

// One part of an uploaded form. The file name stays empty for a plain form field, and the content
// type stays empty if the part names none; addAttachments() relies on both.
struct Part
{
    QString name;
    QString filename;
    QString contentType;
    QByteArray data;
};

// The parts of a multipart/form-data body.
QList<Part> multipartParts(const QByteArray &contentType, const QByteArray &body)
{
    QList<Part> parts;
    const qsizetype at = contentType.indexOf("boundary=");
    if (at < 0)
        return parts;
    // "boundary=" has nine characters. Without quotes the boundary runs to the end of the header;
    // with quotes it ends at the closing one. For "abc" in quotes that quote is at index 4, so
    // three characters are taken from index 1.
    QByteArray boundary = contentType.mid(at + 9).trimmed();
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    // In the body two dashes stand before the boundary. The last one has two more dashes behind
    // it, which end the loop below.
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    // At the top of each round, position stands on the first dash of a delimiter.
    while (position >= 0) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            break;
        // A blank line ends the headers of a part.
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
        // The line break before a delimiter belongs to the delimiter and not to the data, so it is
        // part of what is searched for. The search starts at the end of the headers, so that only
        // data can lie between the two positions.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd < 0 ? position : headersEnd);
        // A part that is cut off before its closing delimiter is dropped; the complete ones before
        // it are still returned.
        if (headersEnd < 0 || next < 0)
            break;
        Part part;
        // Splitting at the line feed leaves a carriage return at the end of a line, which
        // trimmed() takes off. The piece right behind the delimiter is empty and fits neither
        // header.
        for (const QByteArray &line : body.mid(position, headersEnd - position).split('\n')) {
            const QByteArray header = line.trimmed();
            // Header names are compared in small letters, but the values are read from the
            // untouched line, so a file name keeps its capitals.
            const QByteArray lower = header.toLower();
            if (lower.startsWith("content-disposition:")) {
                // "content-disposition:" is 20 characters long, and "content-type:" below is 13;
                // the values begin right behind them.
                for (const QByteArray &piece : header.mid(20).split(';')) {
                    const QByteArray item = piece.trimmed();
                    const auto quotedValue = [&](const char *prefix) {
                        QByteArray value = item.mid(qstrlen(prefix));
                        // The quotes go only as a pair, so a value written without quotes is taken
                        // as it stands.
                        if (value.startsWith('"') && value.endsWith('"'))
                            value = value.mid(1, value.size() - 2);
                        return QString::fromUtf8(value);
                    };
                    if (item.startsWith("name="))
                        part.name = quotedValue("name=");
                    else if (item.startsWith("filename="))
                        part.filename = quotedValue("filename=");
                }
            } else if (lower.startsWith("content-type:")) {
                part.contentType = QString::fromLatin1(header.mid(13).trimmed());
            }
        }
        // The 4 steps over the blank line. With the headers ending at 100 and the next delimiter
        // at 109, the data are the 5 bytes from 104 on. They are kept as raw bytes, since a file
        // need not be text.
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Steps over the line break found with the delimiter, so that position is on its first
        // dash again.
        position = next + 2;
    }
    return parts;
}

// A file name of the resource folder: one plain name, nothing that leaves the folder.
bool isPlainFileName(const QString &name)
{
    // Names can come straight from a request's path, as in image(), and fileAnswer() joins them to
    // the resource folder. "bug.svg" passes, "icons/bug.svg" does not. The backslash is refused
    // because Windows reads it as a separator, and a leading dot also rules out hidden files.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u".."
        && !name.startsWith(u'.');
}

} // namespace

// MARK: - Requests and answers

QString JiraSite::Request::queryValue(const QString &name) const
{
    // The last one counts if a name is given several times: "maxResults=5&maxResults=9" gives 9. A
    // missing name and an empty value both give an empty text; hasQueryValue() tells them apart.
    QString value;
    for (const auto &item : query) {
        if (item.first == name)
            value = item.second;
    }
    return value;
}

// Needed where a missing parameter has a default but an empty one has not: without "fields" a
// search answers its standard fields, while "fields=" is handed on as given.
bool JiraSite::Request::hasQueryValue(const QString &name) const
{
    return std::any_of(query.begin(), query.end(), [&](const auto &item) { return item.first == name; });
}

// A handler that answers with a status not listed here gets the plain word "Status" as its text,
// so a new status needs its own case.
QString JiraSite::statusText(int status)
{
    switch (status) {
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 204: return QStringLiteral("No Content");
    case 302: return QStringLiteral("Found");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 410: return QStringLiteral("Gone");
    default: return QStringLiteral("Status");
    }
}

// Wraps a list or an object as an answer and leaves the content type as Answer sets it up. The
// json() without arguments is something else: the JiraSiteJSON writer that makes the values put in
// here.
JiraSite::Answer JiraSite::json(int status, const QJsonValue &value) const
{
    Answer answer;
    answer.status = status;
    answer.body = compact(value);
    return answer;
}

// The form for a refusal that concerns the whole request: one message in "errorMessages", with
// "errors" present but empty, so that a client finds both keys. The overload below fills "errors"
// for single fields.
JiraSite::Answer JiraSite::error(int status, const QString &message)
{
    Answer answer;
    answer.status = status;
    answer.body = compact(QJsonObject { { QStringLiteral("errorMessages"), QJsonArray { message } },
        { QStringLiteral("errors"), QJsonObject() } });
    return answer;
}

JiraSite::Answer JiraSite::error(const JiraSiteError &failure)
{
    QJsonObject fields;
    // Each entry of fields becomes one entry of "errors", which lets a client show the message
    // next to the field it is about.
    for (auto it = failure.fields.begin(); it != failure.fields.end(); ++it)
        fields.insert(it.key(), it.value());
    Answer answer;
    answer.status = failure.status;
    answer.body = compact(QJsonObject { { QStringLiteral("errorMessages"), QJsonArray::fromStringList(failure.messages) },
        { QStringLiteral("errors"), fields } });
    return answer;
}

JiraSite::Answer JiraSite::noContent()
{
    Answer answer;
    answer.status = 204;
    // An answer with status 204 has no body, so it names no type for one either.
    answer.contentType.clear();
    return answer;
}

// Used for an unknown issue and for one whose project may not be browsed. visibleIssue() gives
// null for both, so a client cannot learn from the answer that a hidden issue exists.
JiraSite::Answer JiraSite::issueNotFound() const
{
    return error(404, QStringLiteral("Issue does not exist or you do not have permission to see it."));
}

// MARK: - The site

JiraSite::JiraSite(JiraSiteState state, Options options)
    : m_state(std::move(state))
    , m_options(std::move(options))
{
    // Addresses are made by adding a path that begins with a slash, such as "/browse/"; a slash
    // left at the end of the base would then be doubled. All the trailing ones go, so "/jira//"
    // becomes "/jira".
    while (m_options.baseUrl.endsWith(u'/'))
        m_options.baseUrl.chop(1);
    // Done before the first request, as change() and route() do after later changes: handlers
    // expect the relations to be up to date.
    m_state.updateRelations();
    m_json = std::make_unique<JiraSiteJSON>(
        m_state, JiraSiteJSON::Options { m_options.baseUrl, isCloud(), m_options.timeZone });
}

// Defined in this file because std::unique_ptr needs the complete JiraSiteJSON type to delete
// m_json, and its header is included here.
JiraSite::~JiraSite() = default;

JiraSite::Kind JiraSite::kind() const
{
    // Read without the lock, as nothing here changes the kind after the constructor. The base
    // address can change, so baseUrl() does take the lock.
    return m_options.kind;
}

QString JiraSite::baseUrl() const
{
    // For callers that do not hold m_lock. Handlers run with it held and read m_options.baseUrl
    // directly.
    QReadLocker lock(&m_lock);
    return m_options.baseUrl;
}

void JiraSite::setBaseUrl(const QString &baseUrl)
{
    // Exclusive, because the writer replaced below may be in use by a request on another thread.
    QWriteLocker lock(&m_lock);
    m_options.baseUrl = baseUrl;
    while (m_options.baseUrl.endsWith(u'/'))
        m_options.baseUrl.chop(1);
    // The present writer was given the old address among its options, so a new one is made;
    // otherwise the links in answers would still begin with the old address.
    m_json = std::make_unique<JiraSiteJSON>(
        m_state, JiraSiteJSON::Options { m_options.baseUrl, isCloud(), m_options.timeZone });
}

// Gives a copy taken under the lock, which stays as it is when the site changes later. For a short
// look at a large state read() does without the copy.
JiraSiteState JiraSite::state() const
{
    QReadLocker lock(&m_lock);
    return m_state;
}

// The reader runs with the shared lock held. It must not keep the reference for later, and it must
// not call change(), which would wait for the very lock this thread holds.
void JiraSite::read(const std::function<void(const JiraSiteState &)> &reader) const
{
    QReadLocker lock(&m_lock);
    reader(m_state);
}

// The way to change the state from outside a request. The function runs with the exclusive lock
// held, so it must not call back into methods that take the lock, such as state() or
// openSession().
void JiraSite::change(const std::function<void(JiraSiteState &)> &change)
{
    QWriteLocker lock(&m_lock);
    change(m_state);
    m_state.updateRelations();
    // Makes the id lists kept by matches() out of date. It counts up even if the function changed
    // nothing, which only costs a new run of the queries.
    ++m_version;
    // The configuration may have changed: what the writer shares is made again.
    m_json = std::make_unique<JiraSiteJSON>(
        m_state, JiraSiteJSON::Options { m_options.baseUrl, isCloud(), m_options.timeZone });
}

// signIn() sets the cookie and signedInPerson() looks for it; both take the name from here, so the
// two cannot drift apart.
QByteArray JiraSite::sessionCookieName() const
{
    return isCloud() ? QByteArrayLiteral("cloud.session.token") : QByteArrayLiteral("JSESSIONID");
}

// Signs a person in without the login form. The key is not looked up in the state, so a handler
// may meet a person it does not find there.
QString JiraSite::openSession(const QString &personKey)
{
    QWriteLocker lock(&m_lock);
    return addSession(personKey);
}

// Expects the exclusive lock to be held, as it adds to m_sessions: openSession() takes it first,
// and signIn() runs as a writing route. It does not lock by itself, since signIn() would then lock
// twice.
QString JiraSite::addSession(const QString &personKey)
{
    // The token is the SHA-256 of 64 random bits and the person's key, written as 64 hex digits.
    // The random part makes a new token each time, so a person can have several sessions side by
    // side.
    const QString token = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::number(QRandomGenerator::system()->generate64()) + personKey.toUtf8(),
            QCryptographicHash::Sha256)
            .toHex());
    m_sessions.insert(token, personKey);
    return token;
}

// A clock in the options replaces the real time, so that a test can fix it. Handlers, queries and
// writes ask here and not the system, so that they agree on the time.
QDateTime JiraSite::now() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTime();
}

// Gives the key of the person who signed the request, or an empty text. It reads m_state and
// m_sessions, so the caller must hold m_lock. Headers are looked up by names in small letters.
QString JiraSite::signedInPerson(const Request &request) const
{
    const QByteArray authorization = request.headers.value("authorization");
    // Basic credentials decide alone: if they are given and do not fit, the cookie is not tried.
    if (authorization.startsWith("Basic ")) {
        const QString pair = QString::fromUtf8(QByteArray::fromBase64(authorization.mid(6).trimmed()));
        // Split at the first colon only, so a password may hold colons itself: "ann:a:b" is the
        // name "ann" with the password "a:b".
        const qsizetype colon = pair.indexOf(u':');
        if (colon < 0)
            return {};
        const State::Person *person = m_state.personNamed(pair.left(colon));
        // A person who is not active, or who has no password in the state, cannot sign in with
        // Basic credentials, not even with an empty password.
        return person && person->active && !person->password.isEmpty() && person->password == pair.mid(colon + 1)
            ? person->key
            : QString();
    }
    const QByteArray name = sessionCookieName();
    for (const QByteArray &cookie : request.headers.value("cookie").split(';')) {
        const QByteArray trimmed = cookie.trimmed();
        // The equals sign is part of the comparison, so that a cookie whose longer name merely
        // begins the same way is not taken. The first cookie of that name decides, and an unknown
        // token gives an empty key.
        if (trimmed.startsWith(name + '='))
            return m_sessions.value(QString::fromLatin1(trimmed.mid(name.size() + 1)));
    }
    return {};
}

const QList<JiraSite::Route> &JiraSite::routes()
{
    // Turns a pattern into its pieces once, when the table is built. The empty pattern has no
    // pieces and fits only the site's front page.
    const auto route = [](const char *method, const char *pattern, Handler handler, bool writes = false,
                           bool anonymous = false) {
        return Route { QByteArray(method), QString::fromLatin1(pattern).split(u'/', Qt::SkipEmptyParts), handler,
            writes, anonymous };
    };
    // Built on the first call and kept until the program ends, so the pointer to an entry that
    // route() holds stays valid.
    static const QList<Route> table = {
        route("GET", "login.jsp", &JiraSite::signInPage, false, true),
        route("POST", "login.jsp", &JiraSite::signIn, true, true),
        route("GET", "login", &JiraSite::signInPage, false, true),
        route("POST", "login", &JiraSite::signIn, true, true),
        route("GET", "rest/api/2/myself", &JiraSite::myself),
        route("GET", "rest/api/2/serverInfo", &JiraSite::serverInfo, false, true),
        route("GET", "rest/api/2/project", &JiraSite::projects),
        route("GET", "rest/api/2/project/{}", &JiraSite::project),
        route("GET", "rest/api/2/project/{}/statuses", &JiraSite::projectStatuses),
        route("GET", "rest/api/2/status", &JiraSite::statuses),
        route("GET", "rest/api/2/priority", &JiraSite::priorities),
        route("GET", "rest/api/2/resolution", &JiraSite::resolutions),
        route("GET", "rest/api/2/issuetype", &JiraSite::issueTypes),
        route("GET", "rest/api/2/user/assignable/multiProjectSearch", &JiraSite::assignableUsers),
        route("GET", "rest/api/2/user/assignable/search", &JiraSite::assignableUsers),
        route("GET", "rest/api/2/user/search", &JiraSite::userSearch),
        route("GET", "rest/api/2/user/picker", &JiraSite::userSearch),
        route("GET", "rest/api/1.0/users/picker", &JiraSite::userSearch),
        route("GET", "rest/greenhopper/1.0/sprint/picker", &JiraSite::sprintPicker),
        route("GET", "rest/api/1.0/labels/suggest", &JiraSite::labelSuggestions),
        route("GET", "rest/api/1.0/labels/{}/suggest", &JiraSite::labelSuggestions),
        route("GET", "rest/api/2/label", &JiraSite::labelSuggestions),
        route("GET", "rest/api/2/issue/picker", &JiraSite::issuePicker),
        route("GET", "rest/api/2/mypermissions", &JiraSite::permissions),
        route("GET", "rest/api/2/filter/{}", &JiraSite::filter),
        route("GET", "rest/agile/1.0/board", &JiraSite::boards),
        route("GET", "rest/greenhopper/1.0/rapidviews/list", &JiraSite::rapidViews),
        route("GET", "rest/agile/1.0/board/{}/configuration", &JiraSite::boardConfiguration),
        route("GET", "rest/agile/1.0/board/{}/project", &JiraSite::boardProjects),
        route("GET", "rest/agile/1.0/board/{}/epic", &JiraSite::boardEpics),
        route("GET", "rest/agile/1.0/board/{}/sprint", &JiraSite::boardSprints),
        route("GET", "rest/agile/1.0/sprint/{}", &JiraSite::sprint),
        route("GET", "rest/greenhopper/1.0/xboard/work/allData.json", &JiraSite::boardWork),
        route("GET", "rest/greenhopper/1.0/xboard/plan/backlog/data.json", &JiraSite::boardBacklog),
        route("GET", "rest/greenhopper/1.0/epics", &JiraSite::epicPicker),
        route("GET", "rest/agile/1.0/issue/{}", &JiraSite::agileIssue),
        route("GET", "rest/api/2/issue/createmeta", &JiraSite::createMeta),
        route("GET", "rest/api/2/issue/createmeta/{}/issuetypes", &JiraSite::createMetaIssueTypes),
        route("GET", "rest/api/2/issue/createmeta/{}/issuetypes/{}", &JiraSite::createMetaFields),
        route("GET", "rest/api/2/issue/{}", &JiraSite::issue),
        route("GET", "rest/api/2/issue/{}/editmeta", &JiraSite::editMeta),
        route("GET", "rest/api/2/issue/{}/transitions", &JiraSite::transitions),
        route("GET", "rest/api/2/issue/{}/comment", &JiraSite::comments),
        route("GET", "rest/api/2/issue/{}/worklog", &JiraSite::worklogs),
        route("GET", "rest/api/2/issue/{}/watchers", &JiraSite::watchers),
        route("GET", "rest/api/2/search", &JiraSite::search),
        route("POST", "rest/api/2/search", &JiraSite::search),
        route("GET", "rest/api/2/search/jql", &JiraSite::cloudSearch),
        route("POST", "rest/api/2/search/jql", &JiraSite::cloudSearch),
        route("GET", "rest/dev-status/latest/issue/detail", &JiraSite::developmentStatus),
        route("GET", "rest/mobile/events/3.0", &JiraSite::events),
        route("GET", "activity", &JiraSite::activity),
        route("GET", "images/**", &JiraSite::image),
        route("GET", "secure/attachment/{}/**", &JiraSite::attachmentContent),
        route("GET", "secure/thumbnail/{}/**", &JiraSite::attachmentThumbnail),
        route("GET", "secure/projectavatar", &JiraSite::projectAvatar),
        // The pages a browser sees: the front page and the rest of "/secure".
        route("GET", "", &JiraSite::securePage),
        route("GET", "secure/**", &JiraSite::securePage),
        // Writes
        route("PUT", "rest/api/2/issue/{}", &JiraSite::editIssue, true),
        route("PUT", "rest/api/2/issue/{}/assignee", &JiraSite::assign, true),
        route("POST", "rest/api/2/issue/{}/comment", &JiraSite::addComment, true),
        route("POST", "rest/api/2/issue/{}/attachments", &JiraSite::addAttachments, true),
        route("PUT", "rest/agile/1.0/issue/rank", &JiraSite::rank, true),
        route("POST", "rest/api/2/issue/{}/watchers", &JiraSite::addWatcher, true),
        route("DELETE", "rest/api/2/issue/{}/watchers", &JiraSite::removeWatcher, true),
        route("POST", "rest/api/2/issue/{}/worklog", &JiraSite::addWorklog, true),
        route("DELETE", "rest/api/2/issue/{}", &JiraSite::deleteIssue, true),
        route("POST", "rest/api/2/issue/{}/transitions", &JiraSite::transitionIssue, true),
        route("POST", "rest/api/2/issue", &JiraSite::createIssue, true),
        route("POST", "rest/agile/1.0/sprint", &JiraSite::createSprint, true),
        route("POST", "rest/agile/1.0/sprint/{}/issue", &JiraSite::moveToSprint, true),
        route("POST", "rest/agile/1.0/board/{}/issue", &JiraSite::moveToBoard, true),
        route("POST", "rest/agile/1.0/backlog/{}/issue", &JiraSite::moveToBacklog, true),
        route("POST", "rest/agile/1.0/backlog/issue", &JiraSite::moveToBacklog, true),
        route("PUT", "rest/greenhopper/1.0/sprint/rank/{}/remove", &JiraSite::removeFromSprint, true),
        route("PUT", "rest/greenhopper/1.0/xboard/transitionAndRank", &JiraSite::transitionAndRank, true),
        route("POST", "rest/greenhopper/1.0/xboard/issue/flag/flag.json", &JiraSite::flag, true),
        route("POST", "rest/mobile/events/3.0/read/all", &JiraSite::eventsAllRead, true),
    };
    return table;
}

// The entry point for a request. It holds no lock of its own, as route() takes and releases it, so
// the logging does not hold up other requests.
JiraSite::Answer JiraSite::answer(const Request &request)
{
    Answer answer = route(request);
    // As a site's access log has it; refusals louder, so that a demo shows what it lacks.
    if (answer.status >= 400)
        qCInfo(lcSite).noquote() << "Jira site:" << request.method << request.path << answer.status
                                  << QString::fromUtf8(answer.body.left(300));
    else
        qCDebug(lcSite).noquote() << "Jira site:" << request.method << request.path << answer.status;
    return answer;
}

JiraSite::Answer JiraSite::route(const Request &request)
{
    // The path below the site's own (a server site may live under "/jira").
    QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
    // baseUrl() takes the shared lock for a moment, so this has to come before the lock that is
    // held for the handler below.
    const QStringList basePath
        = QUrl(baseUrl()).path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    // The base path may be there or not: with the base path "/jira", both
    // "/jira/rest/api/2/myself" and "/rest/api/2/myself" reach the same handler. A path that
    // begins differently is matched as it is.
    if (!basePath.isEmpty() && segments.mid(0, basePath.size()) == basePath)
        segments = segments.mid(basePath.size());
    // "latest" is another name for version 2 here, so the table needs one entry only. It is
    // checked after the base path is gone, as it counts segments from the start. The development
    // information has "latest" in its own pattern and is left alone.
    if (segments.value(0) == u"rest" && segments.value(1) == u"api" && segments.value(2) == u"latest")
        segments[2] = QStringLiteral("2");

    const Route *matched = nullptr;
    QStringList captures;
    // Remembers that a path fitted with another method. It makes the difference between 405 and
    // 404 once the table has been searched.
    bool pathKnown = false;
    for (const Route &route : routes()) {
        QStringList taken;
        bool fits = true;
        qsizetype i = 0;
        for (; i < route.pattern.size() && fits; ++i) {
            const QString &piece = route.pattern[i];
            if (piece == u"**") {
                taken.append(segments.mid(i).join(u'/'));
                i = segments.size();
                break;
            }
            // The path is shorter than the pattern.
            if (i >= segments.size())
                fits = false;
            else if (piece == u"{}")
                taken.append(segments[i]);
            else
                fits = piece == segments[i];
        }
        // Segments left over mean that the path is longer than the pattern, so "issue/{}" does not
        // take "issue/AB-1/comment".
        if (!fits || (i != segments.size() && route.pattern.value(route.pattern.size() - 1) != u"**"))
            continue;
        pathKnown = true;
        // The search goes on after a wrong method, since the same path can stand further down for
        // another one, as GET and PUT of "issue/{}" do.
        if (route.method != request.method.toUpper())
            continue;
        matched = &route;
        captures = taken;
        break;
    }
    if (!matched) {
        if (pathKnown)
            return error(405, QStringLiteral("The method %1 is not allowed here.").arg(QString::fromLatin1(request.method)));
        return error(404, QStringLiteral("Null for uri: %1").arg(request.path));
    }

    // Called only after the lock is taken: signedInPerson() reads the people and the sessions, and
    // the handler must see the same state as that check did.
    const auto run = [&]() -> Answer {
        Call call { request, captures, signedInPerson(request) };
        // A failed sign-in stops here, before the handler, so handlers of other than anonymous
        // routes can count on a person's key.
        if (call.person.isEmpty() && !matched->anonymous) {
            Answer refused;
            refused.status = 401;
            // This refusal is plain text and not JSON, unlike those of error().
            refused.contentType = QByteArrayLiteral("text/plain;charset=UTF-8");
            refused.body = "Client must be authenticated to access this resource.";
            refused.headers.append({ QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Basic realm=\"protected-area\"") });
            if (!isCloud())
                refused.headers.append({ QByteArrayLiteral("X-Seraph-LoginReason"), QByteArrayLiteral("AUTHENTICATED_FAILED") });
            return refused;
        }
        return (this->*(matched->handler))(call);
    };
    // The exclusive lock is held from the sign-in check to the last change, so no other request
    // sees a write half done.
    if (matched->writes) {
        QWriteLocker lock(&m_lock);
        Answer answer = run();
        // Only an answer below 300 counts as a change: 201 or 204 makes a new version, a refusal
        // with 400 keeps the stored search results. The 302 of signIn() keeps them too, as it only
        // adds a session, on which no result depends.
        if (answer.status < 300) {
            ++m_version;
            // Still under the exclusive lock, so that no reader meets new issues with old
            // relations.
            m_state.updateRelations();
        }
        return answer;
    }
    // Several reads may run at the same time. This is why matches(), which stores results during a
    // read, has a mutex of its own.
    QReadLocker lock(&m_lock);
    return run();
}

// MARK: - Helpers

JiraSiteState::Issue *JiraSite::visibleIssue(const QString &idOrKey, const QString &personKey)
{
    // Permissions belong to the project and not to the person, so the key makes no difference
    // here.
    Q_UNUSED(personKey)
    Issue *issue = m_state.issue(idOrKey);
    // The pointer returned points into m_state, and is good only while the caller holds the lock
    // and does not remove the issue.
    if (!issue || !holds(*issue, QStringLiteral("BROWSE_PROJECTS")))
        return nullptr;
    return issue;
}

// False as well if the project of the issue is not in the state.
bool JiraSite::holds(const Issue &issue, const QString &permission) const
{
    const State::Project *project = m_state.project(issue.projectId);
    return project && project->permissions.contains(permission);
}

// A null result means that the query could not be compiled, with the reason in error: searchPage()
// answers it with 400, boardIssues() with an empty list. The query gets a pointer to m_state, so
// it has to be run under the lock it was compiled under.
std::unique_ptr<JiraSiteQuery> JiraSite::compile(const QString &jql, const QString &personKey, QString *error) const
{
    JiraSiteQuery::Environment environment;
    environment.state = &m_state;
    environment.userKey = personKey;
    environment.now = now();
    environment.timeZone = m_options.timeZone;
    environment.cloud = isCloud();
    return JiraSiteQuery::compile(jql, environment, error);
}

// The ids the query finds among the issues that may be browsed, in the query's order. The key has
// to name all that the result depends on besides the state, which is the query and the person.
QList<qint64> JiraSite::matches(const JiraSiteQuery &query, const QString &cacheKey) const
{
    {
        // Held only for the look into the store and not while the query runs, so a slow query does
        // not hold up the others. Two threads may then work out the same list, and the second one
        // stores it again.
        QMutexLocker lock(&m_cacheMutex);
        const auto found = m_matches.constFind(cacheKey);
        // An entry made before the last change has another version and is passed over; the insert
        // below replaces it.
        if (found != m_matches.cend() && found->first == m_version)
            return found->second;
    }
    QList<qint64> ids;
    for (const Issue *issue : query.run()) {
        // Hidden issues are taken out before anything counts or pages the list, so the total of a
        // search does not give them away.
        if (holds(*issue, QStringLiteral("BROWSE_PROJECTS")))
            ids.append(issue->id);
    }
    QMutexLocker lock(&m_cacheMutex);
    // A simple limit in place of an order of use: the store is emptied when it holds 65 lists, and
    // so never holds more.
    if (m_matches.size() > 64)
        m_matches.clear();
    m_matches.insert(cacheKey, { m_version, ids });
    return ids;
}

// The issues on a board or, with backlog set, in its backlog, by rank. The filter's issues are
// fetched once and then sorted out by status, sprint and type. The cache key names only the board
// and the person, as both views start from the same ids.
QList<const JiraSiteState::Issue *> JiraSite::boardIssues(
    const State::Board &board, const QString &personKey, bool backlog) const
{
    QList<const Issue *> result;
    const State::Filter *filter = m_state.filter(board.filterId);
    QString problem;
    // The board's filter in the board's order: by rank.
    QString jql = filter ? filter->jql : QString();
    // A query can have one order only, so the filter's own is cut off before the order by rank is
    // added: "type = Bug order by created" keeps just "type = Bug". A board without a filter is
    // left with the order alone, which restricts nothing.
    const qsizetype orderBy = jql.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
    if (orderBy >= 0)
        jql.truncate(orderBy);
    const auto query = compile(jql + QStringLiteral(" ORDER BY Rank ASC"), personKey, &problem);
    if (!query)
        return result;
    // An issue whose status is in none of the columns is not shown on the board, whatever the
    // filter says.
    QList<qint64> columnStatuses;
    for (const State::Column &column : board.columns)
        columnStatuses += column.statusIds;
    // The last column is the one that counts as done. This is the board's own view, whatever
    // category its statuses have.
    const QList<qint64> doneStatuses = board.columns.isEmpty() ? QList<qint64>() : board.columns.last().statusIds;
    for (qint64 id : matches(*query, QStringLiteral("board %1 %2").arg(board.id).arg(personKey))) {
        const Issue *issue = m_state.issue(id);
        if (!issue)
            continue;
        const State::Sprint *sprint = m_state.currentSprint(*issue);
        const bool inActiveSprint = sprint && sprint->state == u"active";
        const State::IssueType *type = m_state.issueType(issue->typeId);
        // With To do, Doing and Done as columns, a done issue is on a scrum board only while its
        // sprint is active. In the backlog it appears under the same condition; an issue still to
        // do appears there with or without a sprint. Epics and subtasks are left out of the
        // backlog but not off the board.
        if (board.isScrum()) {
            if (!backlog) {
                if (inActiveSprint && columnStatuses.contains(issue->statusId))
                    result.append(issue);
            } else if ((inActiveSprint || !doneStatuses.contains(issue->statusId)) && type && !type->isEpic()
                && !type->subtask && columnStatuses.contains(issue->statusId)) {
                // The backlog plans the active sprint too, done issues and all, above the
                // sprints to come and the issues outside every sprint.
                result.append(issue);
            }
        } else if (backlog) {
            // On a kanban board the status alone decides.
            if (board.backlogStatusIds.contains(issue->statusId))
                result.append(issue);
        } else if (columnStatuses.contains(issue->statusId) && !board.backlogStatusIds.contains(issue->statusId)) {
            // The statuses of the backlog are taken out here, so an issue is either on the board
            // or in its backlog, but not in both.
            result.append(issue);
        }
    }
    return result;
}

// Answers 404 for a name that is not plain, for a site without a resource folder and for a file
// that cannot be opened, with the same words for all three.
JiraSite::Answer JiraSite::fileAnswer(const QString &file) const
{
    if (!isPlainFileName(file) || m_options.resourceFolder.isEmpty())
        return error(404, QStringLiteral("The file %1 does not exist.").arg(file));
    QFile resource(m_options.resourceFolder + u'/' + file);
    if (!resource.open(QIODevice::ReadOnly))
        return error(404, QStringLiteral("The file %1 does not exist.").arg(file));
    Answer answer;
    answer.body = resource.readAll();
    // The type is found from the name and the first bytes together, so a file with an unusual
    // ending is still recognised by what it holds.
    answer.contentType = QMimeDatabase().mimeTypeForFileNameAndData(file, answer.body).name().toLatin1();
    return answer;
}

namespace {

// The JSON object in the request's body. An empty object is a valid body, so callers tell a
// failure by the text in problem, which is set only then.
QJsonObject bodyObject(const JiraSite::Request &request, QString *problem)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        // An empty body is refused too, with words of its own, since the parser's message would
        // speak of an offset that means nothing there.
        if (problem)
            *problem = request.body.isEmpty()
                ? QStringLiteral("No content to map to Object due to end of input")
                : QStringLiteral("Unexpected character at offset %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return {};
    }
    return document.object();
}

// A page of the agile API: "values" from startAt on, at most maxResults of them.
QJsonObject agilePage(const QJsonArray &all, const JiraSite::Request &request, int defaultMax = 50)
{
    // A negative, missing or unreadable start counts as 0.
    const qint64 startAt = std::max<qint64>(0, request.queryValue(QStringLiteral("startAt")).toLongLong());
    qint64 maxResults = request.queryValue(QStringLiteral("maxResults")).toLongLong();
    // A missing, unreadable, zero or negative size gives the default; otherwise the size asked for
    // is taken and also returned.
    if (maxResults <= 0)
        maxResults = defaultMax;
    QJsonArray values;
    for (qint64 i = startAt; i < all.size() && i < startAt + maxResults; ++i)
        values.append(all[i]);
    // With 120 values, a start of 100 and a size of 50, the page holds 20 values and is the last,
    // as 150 >= 120. A start behind the end gives an empty last page.
    return QJsonObject { { QStringLiteral("maxResults"), maxResults }, { QStringLiteral("startAt"), startAt },
        { QStringLiteral("total"), all.size() }, { QStringLiteral("isLast"), startAt + maxResults >= all.size() },
        { QStringLiteral("values"), values } };
}

} // namespace

// MARK: - Sign-in and the site

JiraSite::Answer JiraSite::signInPage(Call &call)
{
    Q_UNUSED(call)
    Answer answer;
    answer.contentType = QByteArrayLiteral("text/html;charset=UTF-8");
    // The form names no target, so a browser sends it back to the address it came from; this is
    // why "login.jsp" and "login" both take a GET and a POST. The field names are the ones
    // signIn() reads.
    answer.body = htmlPage(m_state.title,
        QStringLiteral("<h1>Log in to %1</h1><form method=\"post\"><p><label>User name <input name=\"os_username\"></label>"
                       "</p><p><label>Password <input name=\"os_password\" type=\"password\"></label></p>"
                       "<p><button type=\"submit\">Log In</button></p></form>")
            .arg(m_state.title.toHtmlEscaped()))
                      .toUtf8();
    return answer;
}

JiraSite::Answer JiraSite::signIn(Call &call)
{
    QUrlQuery form(QString::fromUtf8(call.request.body));
    const QString name = form.queryItemValue(QStringLiteral("os_username"), QUrl::FullyDecoded);
    const QString password = form.queryItemValue(QStringLiteral("os_password"), QUrl::FullyDecoded);
    const State::Person *person = m_state.personNamed(name);
    // An unknown name and a wrong password get the same page, so the answer does not tell which of
    // the two was wrong. A person without a password in the state cannot sign in here.
    if (!person || person->password.isEmpty() || person->password != password) {
        // The login page again, but with 401, so that a client which is no browser sees the
        // failure too.
        Answer answer = signInPage(call);
        answer.status = 401;
        return answer;
    }
    const QString token = addSession(person->key);
    Answer answer;
    // A redirect to the dashboard after the form, as a browser expects. As it is not below 300,
    // route() does not count the sign-in as a change of the state.
    answer.status = 302;
    answer.contentType = QByteArrayLiteral("text/html;charset=UTF-8");
    // The path "/" makes a browser send the cookie to the whole site, REST paths included;
    // HttpOnly keeps it from scripts in the page.
    answer.headers.append({ QByteArrayLiteral("Set-Cookie"),
        sessionCookieName() + '=' + token.toLatin1() + "; Path=/; HttpOnly" });
    answer.headers.append({ QByteArrayLiteral("Location"), (m_options.baseUrl + QStringLiteral("/secure/Dashboard.jspa")).toUtf8() });
    return answer;
}

JiraSite::Answer JiraSite::securePage(Call &call)
{
    // The person can be missing although the request is signed, since openSession() takes any key;
    // the page then leaves the name empty.
    const State::Person *person = m_state.person(call.person);
    Answer answer;
    answer.contentType = QByteArrayLiteral("text/html;charset=UTF-8");
    answer.body = htmlPage(m_state.title,
        QStringLiteral("<h1>System Dashboard</h1><p>Signed in as %1.</p>")
            .arg(person ? person->displayName.toHtmlEscaped() : QString()))
                      .toUtf8();
    return answer;
}

JiraSite::Answer JiraSite::myself(Call &call)
{
    return json(json().myself(call.person));
}

JiraSite::Answer JiraSite::serverInfo(Call &)
{
    // The time is passed in so that the site's own clock shows in the answer.
    return json(json().serverInfo(now()));
}

JiraSite::Answer JiraSite::projects(Call &)
{
    QJsonArray list;
    for (const State::Project &project : m_state.projects) {
        if (project.permissions.contains(QStringLiteral("BROWSE_PROJECTS"))) {
            // The local variable hides the method of the same name, so the writer has to be
            // reached through this->. The same goes for the other loops with a local json.
            QJsonObject json = this->json().project(project.id);
            json.insert(QStringLiteral("expand"), QStringLiteral("description,lead,issueTypes,url,projectKeys"));
            list.append(json);
        }
    }
    return json(list);
}

JiraSite::Answer JiraSite::project(Call &call)
{
    // A project that may not be browsed is answered just like one that does not exist.
    const State::Project *project = m_state.projectNamed(call.captures.value(0));
    if (!project || !project->permissions.contains(QStringLiteral("BROWSE_PROJECTS")))
        return error(404, QStringLiteral("No project could be found with key '%1'.").arg(call.captures.value(0)));
    return json(json().projectDetails(*project));
}

JiraSite::Answer JiraSite::projectStatuses(Call &call)
{
    const State::Project *project = m_state.projectNamed(call.captures.value(0));
    if (!project)
        return error(404, QStringLiteral("No project could be found with id '%1'.").arg(call.captures.value(0)));
    return json(json().projectStatuses(*project));
}

JiraSite::Answer JiraSite::statuses(Call &)
{
    return json(json().statuses());
}

JiraSite::Answer JiraSite::priorities(Call &)
{
    QJsonArray list;
    for (const State::Priority &priority : m_state.priorities)
        list.append(json().priority(priority.id));
    return json(list);
}

JiraSite::Answer JiraSite::resolutions(Call &)
{
    QJsonArray list;
    for (const State::Resolution &resolution : m_state.resolutions)
        list.append(json().resolution(resolution.id));
    return json(list);
}

JiraSite::Answer JiraSite::issueTypes(Call &)
{
    QJsonArray list;
    for (const State::IssueType &type : m_state.issueTypes)
        list.append(json().issueType(type.id));
    return json(list);
}

// Checks only whether people can be assigned in the places named; the search for them is left to
// userSearch(), which reads its own parameters from the same request.
JiraSite::Answer JiraSite::assignableUsers(Call &call)
{
    // The people who may be assigned in the projects (or the issue's project) named, whose
    // name, e-mail or key begins with the text asked for.
    const Request &request = call.request;
    // The three parameters add to one list, so a request may mix them.
    QList<const State::Project *> projects;
    for (const QString &key : request.queryValue(QStringLiteral("projectKeys")).split(u',', Qt::SkipEmptyParts)) {
        // An unknown key in the list is skipped. If no project is left at all, the request is
        // refused below.
        if (const State::Project *project = m_state.projectNamed(key))
            projects.append(project);
    }
    if (const QString key = request.queryValue(QStringLiteral("project")); !key.isEmpty()) {
        if (const State::Project *project = m_state.projectNamed(key))
            projects.append(project);
    }
    if (const QString key = request.queryValue(QStringLiteral("issueKey")); !key.isEmpty()) {
        const Issue *issue = m_state.issue(key);
        if (!issue)
            return issueNotFound();
        // The project may be null if the state does not hold it; the loop below takes that as a
        // project without the permission.
        projects.append(m_state.project(issue->projectId));
    }
    if (projects.isEmpty())
        return error(400, QStringLiteral("The project or issue to assign in is missing."));
    // People must be assignable in all the projects at once, so a single project without the
    // permission makes the answer an empty list, not an error.
    for (const State::Project *project : std::as_const(projects)) {
        if (!project || !project->permissions.contains(QStringLiteral("ASSIGNABLE_USER")))
            return json(QJsonArray());
    }
    return userSearch(call);
}

JiraSite::Answer JiraSite::userSearch(Call &call)
{
    const Request &request = call.request;
    // Servers name the text "username", the newer form "query"; if both are given, "query" counts.
    QString text = request.queryValue(QStringLiteral("query"));
    if (text.isEmpty())
        text = request.queryValue(QStringLiteral("username"));
    // A cloud site reads two quotes as no text at all.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2);
    // Both sides of a comparison go through folded(), so that the spelling of the request and that
    // of the state are treated alike.
    const QString folded = JiraSiteQuery::folded(text);
    qint64 maxResults = request.queryValue(QStringLiteral("maxResults")).toLongLong();
    if (maxResults <= 0)
        maxResults = 50;
    QJsonArray users;
    for (const State::Person &person : m_state.people) {
        if (!person.active)
            continue;
        // An empty text finds every active person. Otherwise the start of the key or of the e-mail
        // has to fit.
        bool found = folded.isEmpty() || JiraSiteQuery::folded(person.key).startsWith(folded)
            || JiraSiteQuery::folded(person.email).startsWith(folded);
        // Each word of the name is tried on its own, so "le" finds "Ann Lee" by her last name. The
        // text is not found in the middle of a word.
        for (const QString &word : person.displayName.split(u' '))
            found = found || JiraSiteQuery::folded(word).startsWith(folded);
        if (found && users.size() < maxResults)
            users.append(json().person(person.key));
    }
    // The picker routes wrap the list in an object with a header, the other routes give the plain
    // list. The total is the number of users returned, so it never exceeds maxResults.
    if (call.request.path.endsWith(QStringLiteral("/picker")))
        return json(QJsonObject { { QStringLiteral("users"), users }, { QStringLiteral("total"), users.size() },
            { QStringLiteral("header"), QStringLiteral("Showing %1 of %1 matching users").arg(users.size()) } });
    return json(users);
}

// Gathers the labels from the issues, as the state keeps no list of its own here. An empty text
// fits each label.
JiraSite::Answer JiraSite::labelSuggestions(Call &call)
{
    const QString text = JiraSiteQuery::folded(call.request.queryValue(QStringLiteral("query")));
    QStringList labels;
    for (const Issue &issue : m_state.issues()) {
        for (const QString &label : issue.labels) {
            // The check for doubles minds capitals while the search uses folded(), so "UI" and
            // "ui" are both suggested.
            if (!labels.contains(label) && JiraSiteQuery::folded(label).startsWith(text))
                labels.append(label);
        }
    }
    labels.sort(Qt::CaseInsensitive);
    // The path decides the form: "/label" gives a page of texts, the two "suggest" routes an
    // object that repeats the text asked for as its token.
    if (call.request.path.endsWith(QStringLiteral("/label")))
        return json(agilePage(QJsonArray::fromStringList(labels), call.request, 1000));
    QJsonArray suggestions;
    // The "html" text is meant to be shown as markup, so a label with "<" or "&" has to be escaped
    // in it; "label" stays as it is.
    for (const QString &label : std::as_const(labels))
        suggestions.append(QJsonObject { { QStringLiteral("label"), label }, { QStringLiteral("html"), label.toHtmlEscaped() } });
    return json(QJsonObject { { QStringLiteral("token"), call.request.queryValue(QStringLiteral("query")) },
        { QStringLiteral("suggestions"), suggestions } });
}

JiraSite::Answer JiraSite::issuePicker(Call &call)
{
    const QString text = call.request.queryValue(QStringLiteral("query"));
    const QString folded = JiraSiteQuery::folded(text);
    QJsonArray issues;
    for (const Issue &issue : m_state.issues()) {
        // Stops at 20 issues; those that come later in the state are not looked at.
        if (issues.size() >= 20)
            break;
        if (!holds(issue, QStringLiteral("BROWSE_PROJECTS")))
            continue;
        // A key has to begin with the text, a summary may hold it anywhere. An empty text
        // therefore gives the first 20 issues that may be browsed.
        if (issue.key.startsWith(text, Qt::CaseInsensitive) || JiraSiteQuery::folded(issue.summary).contains(folded)) {
            const State::IssueType *type = m_state.issueType(issue.typeId);
            // The icon's address below the site's, as the site writes it.
            const QString icon = type ? json().avatarUrl(type->iconFile) : QString();
            issues.append(QJsonObject { { QStringLiteral("id"), issue.id }, { QStringLiteral("key"), issue.key },
                { QStringLiteral("keyHtml"), issue.key }, { QStringLiteral("summary"), issue.summary },
                { QStringLiteral("summaryText"), issue.summary },
                { QStringLiteral("img"), icon.startsWith(m_options.baseUrl) ? icon.mid(m_options.baseUrl.size()) : icon } });
        }
    }
    return json(QJsonObject { { QStringLiteral("sections"),
        QJsonArray { QJsonObject { { QStringLiteral("label"), QStringLiteral("Current Search") },
            { QStringLiteral("id"), QStringLiteral("cs") }, { QStringLiteral("issues"), issues } } } } });
}

JiraSite::Answer JiraSite::sprintPicker(Call &call)
{
    // The sprints a field may be set to: the open ones, the closed ones when asked, of the
    // project's boards (or every board).
    const Request &request = call.request;
    // The defaults of the two switches differ: future sprints come unless "false" is given, closed
    // ones only with "true". An active sprint is left out by neither.
    const bool future = request.queryValue(QStringLiteral("includeFutureSprints")) != u"false";
    const bool historic = request.queryValue(QStringLiteral("includeHistoricSprints")) == u"true";
    // 0 stands for no project, and is also what a missing or unreadable id gives.
    const qint64 projectId = request.queryValue(QStringLiteral("projectId")).toLongLong();
    const QString text = JiraSiteQuery::folded(request.queryValue(QStringLiteral("query")));
    QJsonArray suggestions;
    for (const State::Sprint &sprint : m_state.sprints) {
        const State::Board *board = m_state.board(sprint.boardId);
        if ((sprint.state == u"future" && !future) || (sprint.state == u"closed" && !historic))
            continue;
        // A sprint whose board is not in the state fits no project, but is still listed, without a
        // board name, when no project is asked for.
        if ((projectId && (!board || board->projectId != projectId)) || !JiraSiteQuery::folded(sprint.name).contains(text))
            continue;
        suggestions.append(QJsonObject { { QStringLiteral("name"), sprint.name }, { QStringLiteral("id"), sprint.id },
            { QStringLiteral("stateKey"), sprint.state.toUpper() },
            { QStringLiteral("boardName"), board ? board->name : QString() }, { QStringLiteral("date"), json().dateTime(sprint.startDate) } });
    }
    return json(QJsonObject { { QStringLiteral("suggestions"), suggestions }, { QStringLiteral("allMatches"), QJsonArray() } });
}

JiraSite::Answer JiraSite::permissions(Call &call)
{
    const Request &request = call.request;
    // Stays null if the request names no project and no issue; the writer is then asked for the
    // permissions without a project.
    const State::Project *project = nullptr;
    if (request.hasQueryValue(QStringLiteral("projectId")) || request.hasQueryValue(QStringLiteral("projectKey"))) {
        // An id wins over a key if both are given, here and for the issue below.
        project = m_state.projectNamed(request.hasQueryValue(QStringLiteral("projectId"))
                ? request.queryValue(QStringLiteral("projectId"))
                : request.queryValue(QStringLiteral("projectKey")));
        if (!project)
            return error(404, QStringLiteral("No project could be found with id '%1'.")
                                  .arg(request.queryValue(QStringLiteral("projectId"))));
    } else if (request.hasQueryValue(QStringLiteral("issueId")) || request.hasQueryValue(QStringLiteral("issueKey"))) {
        const Issue *issue = m_state.issue(request.hasQueryValue(QStringLiteral("issueId"))
                ? request.queryValue(QStringLiteral("issueId"))
                : request.queryValue(QStringLiteral("issueKey")));
        if (!issue)
            return issueNotFound();
        project = m_state.project(issue->projectId);
    }
    // Only a cloud site insists on the list of permissions; a server site answers with all it has.
    if (isCloud() && !request.hasQueryValue(QStringLiteral("permissions")))
        return error(400, QStringLiteral("The 'permissions' query parameter is required."));
    QJsonObject answer = json().permissions(project);
    // Only the permissions asked about, when the request names them.
    const QStringList asked = request.queryValue(QStringLiteral("permissions")).split(u',', Qt::SkipEmptyParts);
    if (!asked.isEmpty()) {
        QJsonObject all = answer.value(QStringLiteral("permissions")).toObject();
        QJsonObject chosen;
        for (const QString &key : asked) {
            const QString trimmed = key.trimmed();
            // One unknown name refuses the whole request, so a misspelt permission is not mistaken
            // for one that is missing.
            if (!all.contains(trimmed))
                return error(400, QStringLiteral("Unrecognized permission: %1").arg(trimmed));
            chosen.insert(trimmed, all.value(trimmed));
        }
        answer.insert(QStringLiteral("permissions"), chosen);
    }
    return json(answer);
}

JiraSite::Answer JiraSite::filter(Call &call)
{
    // A text that is no number reads as 0. An unknown filter is answered with 400, not 404 as for
    // other things.
    const State::Filter *filter = m_state.filter(call.captures.value(0).toLongLong());
    if (!filter)
        return error(400, QStringLiteral("The selected filter is not available to you, perhaps it has been deleted or "
                                         "had its permissions changed."));
    return json(QJsonObject { { QStringLiteral("self"), m_options.baseUrl + QStringLiteral("/rest/api/2/filter/%1").arg(filter->id) },
        { QStringLiteral("id"), QString::number(filter->id) }, { QStringLiteral("name"), filter->name },
        { QStringLiteral("owner"), json().person(filter->ownerKey) }, { QStringLiteral("jql"), filter->jql },
        { QStringLiteral("favourite"), filter->favourite } });
}

// MARK: - Boards

JiraSite::Answer JiraSite::boards(Call &call)
{
    // All boards are made into JSON first and cut to a page afterwards, which gives the page its
    // total.
    QJsonArray all;
    for (const State::Board &board : m_state.boards)
        all.append(json().board(board));
    return json(agilePage(all, call.request));
}

JiraSite::Answer JiraSite::rapidViews(Call &)
{
    QJsonArray views;
    for (const State::Board &board : m_state.boards) {
        // The filter may be missing; its name and query are then empty, but the view keeps its
        // shape.
        const State::Filter *filter = m_state.filter(board.filterId);
        QJsonObject view { { QStringLiteral("id"), board.id }, { QStringLiteral("name"), board.name },
            { QStringLiteral("canEdit"), true }, { QStringLiteral("sprintSupportEnabled"), board.isScrum() },
            { QStringLiteral("filter"),
                QJsonObject { { QStringLiteral("id"), board.filterId },
                    { QStringLiteral("name"), filter ? filter->name : QString() },
                    { QStringLiteral("query"), filter ? filter->jql : QString() } } } };
        // The location is left out, not left empty, if the board's project is not in the state.
        if (const State::Project *project = m_state.project(board.projectId))
            view.insert(QStringLiteral("location"),
                QJsonObject { { QStringLiteral("type"), QStringLiteral("project") },
                    { QStringLiteral("locationKey"), project->key }, { QStringLiteral("projectId"), project->id } });
        views.append(view);
    }
    return json(QJsonObject { { QStringLiteral("views"), views } });
}

namespace {
JiraSite::Answer noBoard(qint64 id)
{
    // The id plays no part in the answer, so callers may pass 0.
    Q_UNUSED(id)
    JiraSite::Answer answer;
    answer.status = 404;
    answer.body = QJsonDocument(QJsonObject { { QStringLiteral("errorMessages"),
                                                  QJsonArray { QStringLiteral(
                                                      "The requested board cannot be viewed because it either does not "
                                                      "exist or you do not have permission to view it.") } },
                                    { QStringLiteral("errors"), QJsonObject() } })
                      .toJson(QJsonDocument::Compact);
    return answer;
}
} // namespace

JiraSite::Answer JiraSite::boardConfiguration(Call &call)
{
    const State::Board *board = m_state.board(call.captures.value(0).toLongLong());
    if (!board)
        return noBoard(call.captures.value(0).toLongLong());
    return json(json().boardConfiguration(*board));
}

JiraSite::Answer JiraSite::boardProjects(Call &call)
{
    const State::Board *board = m_state.board(call.captures.value(0).toLongLong());
    if (!board)
        return noBoard(0);
    // The projects the board's filter shows issues of; its location's project at least.
    QList<qint64> ids { board->projectId };
    // Both views are needed, as an issue may be in only one of them: a kanban board keeps its
    // backlog statuses apart. The check below keeps a project from being listed twice.
    for (const Issue *issue : boardIssues(*board, call.person, false) + boardIssues(*board, call.person, true)) {
        if (!ids.contains(issue->projectId))
            ids.append(issue->projectId);
    }
    QJsonArray all;
    for (qint64 id : std::as_const(ids)) {
        // Takes care of a board whose own project is no longer in the state.
        if (const State::Project *project = m_state.project(id))
            all.append(json().project(project->id));
    }
    return json(agilePage(all, call.request));
}

JiraSite::Answer JiraSite::boardEpics(Call &call)
{
    const State::Board *board = m_state.board(call.captures.value(0).toLongLong());
    if (!board)
        return noBoard(0);
    // Only the exact "done=false" leaves the finished epics out; any other value shows them all.
    const bool onlyOpen = call.request.queryValue(QStringLiteral("done")) == u"false";
    QJsonArray all;
    for (const Issue &issue : m_state.issues()) {
        const State::IssueType *type = m_state.issueType(issue.typeId);
        // Epics are chosen by the board's project and not by its filter.
        if (!type || !type->isEpic() || issue.projectId != board->projectId)
            continue;
        const QJsonObject epic = json().epic(issue);
        if (!onlyOpen || !epic.value(QStringLiteral("done")).toBool())
            all.append(epic);
    }
    return json(agilePage(all, call.request));
}

JiraSite::Answer JiraSite::boardSprints(Call &call)
{
    const State::Board *board = m_state.board(call.captures.value(0).toLongLong());
    if (!board)
        return noBoard(0);
    // A board without sprints refuses the question instead of giving an empty list, so a client
    // can tell it from a scrum board that has none yet.
    if (!board->isScrum())
        return error(400, QStringLiteral("The board does not support sprints"));
    // A list such as "active,future"; without it the sprints of every state are given.
    const QStringList states = call.request.queryValue(QStringLiteral("state")).split(u',', Qt::SkipEmptyParts);
    QJsonArray all;
    for (const State::Sprint &sprint : m_state.sprints) {
        if (sprint.boardId == board->id && (states.isEmpty() || states.contains(sprint.state)))
            all.append(json().sprint(sprint));
    }
    return json(agilePage(all, call.request));
}

JiraSite::Answer JiraSite::sprint(Call &call)
{
    const State::Sprint *sprint = m_state.sprint(call.captures.value(0).toLongLong());
    if (!sprint)
        return error(404, QStringLiteral("Sprint with id %1 does not exist.").arg(call.captures.value(0)));
    return json(json().sprint(*sprint));
}

// Sends the columns, issues and sprints of a board in one answer. The issues are the large part
// and are written straight into the body, the small parts are made as JSON values and put in
// whole.
JiraSite::Answer JiraSite::boardWork(Call &call)
{
    const qint64 boardId = call.request.queryValue(QStringLiteral("rapidViewId")).toLongLong();
    const State::Board *board = m_state.board(boardId);
    if (!board)
        return noBoard(boardId);
    QJsonArray columns;
    for (const State::Column &column : board->columns) {
        QJsonArray statusIds;
        // Status ids are written as texts, the ids of columns and boards as numbers; clients of
        // this answer have to compare them accordingly.
        for (qint64 id : column.statusIds)
            statusIds.append(QString::number(id));
        QJsonObject json { { QStringLiteral("id"), column.id }, { QStringLiteral("name"), column.name },
            { QStringLiteral("statusIds"), statusIds } };
        // A limit that is not set is left out, so that it is not read as a limit of 0.
        if (column.min)
            json.insert(QStringLiteral("min"), *column.min);
        if (column.max)
            json.insert(QStringLiteral("max"), *column.max);
        columns.append(json);
    }
    QJsonObject sprintsData;
    if (board->isScrum()) {
        QJsonArray sprints;
        for (const State::Sprint &sprint : m_state.sprints) {
            if (sprint.boardId != board->id || sprint.state != u"active")
                continue;
            QJsonObject json = this->json().sprint(sprint);
            // The state keeps "active" in small letters; this answer has it in capitals, as does
            // the backlog below.
            json.insert(QStringLiteral("state"), QStringLiteral("ACTIVE"));
            sprints.append(json);
        }
        sprintsData = QJsonObject { { QStringLiteral("rapidViewId"), board->id }, { QStringLiteral("sprints"), sprints },
            { QStringLiteral("canManageSprints"), true } };
    }
    Answer answer;
    // Writes into answer.body itself, so each object and array opened here must be closed again
    // before the answer is returned, and nothing else may fill the body.
    JsonBytes out(answer.body);
    out.beginObject();
    out.key(QLatin1String("rapidViewId")).value(board->id);
    out.key(QLatin1String("columnsData"))
        .raw(JsonBytes::bytes(QJsonObject { { QStringLiteral("rapidViewId"), board->id }, { QStringLiteral("columns"), columns } }));
    out.key(QLatin1String("issuesData")).beginObject();
    out.key(QLatin1String("rapidViewId")).value(board->id);
    out.key(QLatin1String("issues")).beginArray();
    for (const Issue *issue : boardIssues(*board, call.person, false))
        json().writeBoardIssue(out, *issue);
    out.endArray();
    out.endObject();
    out.key(QLatin1String("swimlanesData")).raw(JsonBytes::bytes(QJsonObject { { QStringLiteral("rapidViewId"), board->id } }));
    // Left out altogether for a board without sprints.
    if (board->isScrum())
        out.key(QLatin1String("sprintsData")).raw(JsonBytes::bytes(sprintsData));
    out.endObject();
    return answer;
}

JiraSite::Answer JiraSite::boardBacklog(Call &call)
{
    const qint64 boardId = call.request.queryValue(QStringLiteral("rapidViewId")).toLongLong();
    const State::Board *board = m_state.board(boardId);
    if (!board)
        return noBoard(boardId);
    // A scrum board has its backlog by nature; another one only if it is switched on.
    if (!board->isScrum() && !board->backlogEnabled)
        return error(400, QStringLiteral("The backlog of the board %1 is not enabled.").arg(board->name));
    QJsonArray sprints;
    for (const State::Sprint &sprint : m_state.sprints) {
        if (sprint.boardId != board->id || sprint.state == u"closed")
            continue;
        QJsonObject json = this->json().sprint(sprint);
        json.insert(QStringLiteral("state"), sprint.state.toUpper());
        QJsonArray ids;
        // An issue is listed under the one sprint that currentSprint() gives for it, so one that
        // has been through several sprints does not show up in each of them.
        for (const Issue &issue : m_state.issues()) {
            const State::Sprint *current = m_state.currentSprint(issue);
            if (current && current->id == sprint.id)
                ids.append(issue.id);
        }
        json.insert(QStringLiteral("issuesIds"), ids);
        sprints.append(json);
    }
    // On a scrum board the first column stands for the backlog; a kanban board has its own
    // statuses for it.
    const QList<qint64> backlogStatuses = board->isScrum()
        ? (board->columns.isEmpty() ? QList<qint64>() : board->columns.first().statusIds)
        : board->backlogStatusIds;
    QJsonArray statusIds;
    for (qint64 id : backlogStatuses)
        statusIds.append(QString::number(id));
    // A board without a backlog column of its own gets a made-up id: board 7 gives 70. It stays
    // the same from one request to the next.
    const qint64 columnId = board->backlogColumnId ? board->backlogColumnId : board->id * 10;
    const State::CustomField *rank = m_state.customField(State::CustomField::Kind::rank);
    Answer answer;
    JsonBytes out(answer.body);
    out.beginObject();
    out.key(QLatin1String("backlogColumn"))
        .raw(JsonBytes::bytes(QJsonObject { { QStringLiteral("id"), columnId }, { QStringLiteral("statusIds"), statusIds } }));
    out.key(QLatin1String("issues")).beginArray();
    for (const Issue *issue : boardIssues(*board, call.person, true))
        json().writeBoardIssue(out, *issue);
    out.endArray();
    out.key(QLatin1String("sprints")).raw(JsonBytes::bytes(sprints));
    // 0 tells the client that the site has no field for the rank.
    out.key(QLatin1String("rankCustomFieldId")).value(rank ? rank->id : qint64(0));
    out.key(QLatin1String("canManageSprints")).value(board->isScrum());
    out.endObject();
    return answer;
}

JiraSite::Answer JiraSite::epicPicker(Call &call)
{
    const bool hideDone = call.request.queryValue(QStringLiteral("hideDone")) == u"true";
    const QString text = JiraSiteQuery::folded(call.request.queryValue(QStringLiteral("searchQuery")));
    qint64 maxResults = call.request.queryValue(QStringLiteral("maxResults")).toLongLong();
    // Without a size up to 100 epics are given.
    if (maxResults <= 0)
        maxResults = 100;
    QJsonArray names;
    for (const Issue &issue : m_state.issues()) {
        const State::IssueType *type = m_state.issueType(issue.typeId);
        if (!type || !type->isEpic() || !holds(issue, QStringLiteral("BROWSE_PROJECTS")))
            continue;
        const State::Status *status = m_state.status(issue.statusId);
        const bool done = status && status->categoryKey == u"done";
        // An epic without a name of its own is shown, and searched, by its summary.
        const QString name = issue.epicName.isEmpty() ? issue.summary : issue.epicName;
        // The text may stand anywhere in the name or at the start of the key. With hideDone a
        // finished epic is left out even if it fits.
        if ((hideDone && done) || (!text.isEmpty() && !JiraSiteQuery::folded(name).contains(text)
                && !issue.key.startsWith(text, Qt::CaseInsensitive)))
            continue;
        if (names.size() < maxResults)
            names.append(QJsonObject { { QStringLiteral("key"), issue.key }, { QStringLiteral("name"), name },
                { QStringLiteral("isDone"), done } });
    }
    // The total is the number of epics returned after the limit, not of all that fit.
    return json(QJsonObject { { QStringLiteral("epicLists"),
                                  QJsonArray { QJsonObject { { QStringLiteral("listDescriptor"), QStringLiteral("All epics") },
                                      { QStringLiteral("epicNames"), names } } } },
        { QStringLiteral("total"), names.size() } });
}

// MARK: - Issues

JiraSite::Answer JiraSite::issue(Call &call)
{
    return issueAnswer(call, false);
}

JiraSite::Answer JiraSite::agileIssue(Call &call)
{
    return issueAnswer(call, true);
}

// One issue, with the fields and expansions the query asks for; the agile form adds the
// board's fields ("sprint", "epic", "flagged", "closedSprints") by name.
JiraSite::Answer JiraSite::issueAnswer(Call &call, bool agile)
{
    const Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    JiraSiteJSON::IssueOptions options;
    // Without "fields" the list is empty; with an empty "fields=" it holds one empty text. parse()
    // is given this difference, as the two do not ask for the same.
    options.fields = JiraSiteJSON::FieldSelection::parse(
        call.request.hasQueryValue(QStringLiteral("fields")) ? QStringList { call.request.queryValue(QStringLiteral("fields")) }
                                                            : QStringList());
    options.expand({ call.request.queryValue(QStringLiteral("expand")) });
    options.agile = agile;
    // Tells the writer for whom the issue is written, as parts of it can depend on the reader.
    options.viewerKey = call.person;
    Answer answer;
    answer.body = json().issueBytes(*issue, options);
    return answer;
}

JiraSite::Answer JiraSite::editMeta(Call &call)
{
    const Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    // An issue that may be seen but not edited has no editable fields. This is an answer and not a
    // refusal, so a client can ask before it offers to edit.
    return json(QJsonObject { { QStringLiteral("fields"),
        holds(*issue, QStringLiteral("EDIT_ISSUES")) ? json().editFields(*issue) : QJsonObject() } });
}

JiraSite::Answer JiraSite::transitions(Call &call)
{
    const Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    // "expand" can list several things, so the name is looked for within the text. The fields of a
    // transition are only worked out when asked for.
    const bool withFields = call.request.queryValue(QStringLiteral("expand")).contains(QStringLiteral("transitions.fields"));
    // As with the edit fields, a missing permission gives an empty list and no error.
    return json(QJsonObject { { QStringLiteral("expand"), QStringLiteral("transitions") },
        { QStringLiteral("transitions"),
            holds(*issue, QStringLiteral("TRANSITION_ISSUES")) ? json().transitions(*issue, withFields) : QJsonArray() } });
}

JiraSite::Answer JiraSite::comments(Call &call)
{
    const Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    const bool rendered = call.request.queryValue(QStringLiteral("expand")).contains(QStringLiteral("renderedBody"));
    QJsonArray all;
    for (const State::Comment &comment : issue->comments) {
        QJsonObject json = this->json().comment(*issue, comment, false);
        // The comment as HTML is added only on request, next to the raw text and not in its place.
        if (rendered)
            json.insert(QStringLiteral("renderedBody"), this->json().renderedHTML(*issue, comment.body));
        all.append(json);
    }
    // The default is so large that in practice all comments come at once, unless the client asks
    // for a smaller page.
    QJsonObject page = agilePage(all, call.request, 1048576);
    // Turns the page of the agile API into this one: the list moves from "values" to "comments",
    // and take() removes the old key.
    page.insert(QStringLiteral("comments"), page.take(QStringLiteral("values")));
    return json(page);
}

JiraSite::Answer JiraSite::worklogs(Call &call)
{
    const Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    QJsonArray all;
    for (const State::Worklog &worklog : issue->worklogs)
        all.append(json().worklog(*issue, worklog));
    // The same as for comments: in practice all entries without a size given, under the key
    // "worklogs".
    QJsonObject page = agilePage(all, call.request, 1048576);
    page.insert(QStringLiteral("worklogs"), page.take(QStringLiteral("values")));
    return json(page);
}

JiraSite::Answer JiraSite::watchers(Call &call)
{
    const Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    QJsonArray people;
    for (const QString &key : issue->watcherKeys)
        people.append(json().person(key));
    // "isWatching" is about the person who signed the request, not about a person named in it.
    return json(QJsonObject { { QStringLiteral("self"), json().issueSelf(issue->id) + QStringLiteral("/watchers") },
        { QStringLiteral("isWatching"), issue->watcherKeys.contains(call.person) },
        { QStringLiteral("watchCount"), people.size() }, { QStringLiteral("watchers"), people } });
}

JiraSite::Answer JiraSite::createMeta(Call &call)
{
    const Request &request = call.request;
    QList<const State::Project *> projects;
    // Ids and keys go into one list, since a project may be named by either. Keys are compared
    // without regard to capitals.
    const QStringList ids = request.queryValue(QStringLiteral("projectIds")).split(u',', Qt::SkipEmptyParts)
        + request.queryValue(QStringLiteral("projectKeys")).split(u',', Qt::SkipEmptyParts);
    for (const State::Project &project : m_state.projects) {
        // A project in which no issue can be created is left out silently, even if it was asked
        // for by name.
        if (!project.permissions.contains(QStringLiteral("CREATE_ISSUES")))
            continue;
        if (ids.isEmpty() || ids.contains(QString::number(project.id)) || ids.contains(project.key, Qt::CaseInsensitive))
            projects.append(&project);
    }
    const QStringList typeIds = request.queryValue(QStringLiteral("issuetypeIds")).split(u',', Qt::SkipEmptyParts);
    // The fields of each type make the answer much larger, so they come only on request.
    const bool withFields = request.queryValue(QStringLiteral("expand")).contains(QStringLiteral("projects.issuetypes.fields"));
    QJsonArray list;
    for (const State::Project *project : std::as_const(projects)) {
        QJsonArray types;
        for (const State::IssueType *type : json().issueTypes(*project)) {
            if (!typeIds.isEmpty() && !typeIds.contains(QString::number(type->id)))
                continue;
            QJsonObject json = this->json().issueType(type->id);
            if (withFields)
                json.insert(QStringLiteral("fields"), this->json().createFields(*project, *type));
            types.append(json);
        }
        QJsonObject json = this->json().project(project->id);
        json.insert(QStringLiteral("issuetypes"), types);
        list.append(json);
    }
    return json(QJsonObject { { QStringLiteral("expand"), QStringLiteral("projects") }, { QStringLiteral("projects"), list } });
}

JiraSite::Answer JiraSite::createMetaIssueTypes(Call &call)
{
    // Servers before 8.4 have only the combined form.
    if (!isCloud() && m_state.serverVersion.section(u'.', 0, 0).toInt() * 100 + m_state.serverVersion.section(u'.', 1, 1).toInt() < 804)
        return error(404, QStringLiteral("Null for uri: %1").arg(call.request.path));
    const State::Project *project = m_state.projectNamed(call.captures.value(0));
    if (!project || !project->permissions.contains(QStringLiteral("CREATE_ISSUES")))
        return error(404, QStringLiteral("No project could be found with key '%1'.").arg(call.captures.value(0)));
    QJsonArray all;
    for (const State::IssueType *type : json().issueTypes(*project))
        all.append(json().issueType(type->id));
    // The two kinds of site differ only in the name of the list: "issueTypes" in the cloud,
    // "values" on a server.
    QJsonObject page = agilePage(all, call.request);
    if (isCloud())
        page.insert(QStringLiteral("issueTypes"), page.take(QStringLiteral("values")));
    return json(page);
}

JiraSite::Answer JiraSite::createMetaFields(Call &call)
{
    // Major and minor number are put together for the comparison: 8.4 gives 8 * 100 + 4 = 804 and
    // passes. Comparing them as one number keeps a minor number of two digits above one of a
    // single digit. A missing minor number counts as 0.
    if (!isCloud() && m_state.serverVersion.section(u'.', 0, 0).toInt() * 100 + m_state.serverVersion.section(u'.', 1, 1).toInt() < 804)
        return error(404, QStringLiteral("Null for uri: %1").arg(call.request.path));
    const State::Project *project = m_state.projectNamed(call.captures.value(0));
    if (!project || !project->permissions.contains(QStringLiteral("CREATE_ISSUES")))
        return error(404, QStringLiteral("No project could be found with key '%1'.").arg(call.captures.value(0)));
    const State::IssueType *type = nullptr;
    // Only the types of this project are looked at, so a type that exists elsewhere on the site is
    // refused too.
    for (const State::IssueType *candidate : json().issueTypes(*project)) {
        if (QString::number(candidate->id) == call.captures.value(1))
            type = candidate;
    }
    if (!type)
        return error(404, QStringLiteral("The issue type with id '%1' does not exist in the project.").arg(call.captures.value(1)));
    QJsonObject page = agilePage(json().createFieldList(*project, *type), call.request);
    if (isCloud())
        page.insert(QStringLiteral("fields"), page.take(QStringLiteral("values")));
    return json(page);
}

// MARK: - Search

JiraSite::Answer JiraSite::search(Call &call)
{
    // A cloud site has only the token form of the search, which is cloudSearch(); 410 tells a
    // client that the old one has gone for good.
    if (isCloud())
        return error(410, QStringLiteral("The requested API has been removed. Please migrate to the /rest/api/3/search/jql API."));
    const Request &request = call.request;
    if (request.method == "GET") {
        // Without maxResults the page has 50 issues. A value that is no number reads as 0, which
        // searchPage() turns into the largest page allowed.
        return searchPage(call, request.queryValue(QStringLiteral("jql")),
            request.queryValue(QStringLiteral("startAt")).toLongLong(),
            int(request.hasQueryValue(QStringLiteral("maxResults")) ? request.queryValue(QStringLiteral("maxResults")).toInt() : 50),
            request.hasQueryValue(QStringLiteral("fields")) ? QStringList { request.queryValue(QStringLiteral("fields")) } : QStringList(),
            { request.queryValue(QStringLiteral("expand")) }, false, {});
    }
    QString problem;
    const QJsonObject body = bodyObject(request, &problem);
    if (!problem.isEmpty())
        return error(400, problem);
    // The body may give numbers as texts and lists as texts with commas; numberOf() and listOf()
    // take both, so GET and POST end in the same call.
    return searchPage(call, body.value(QStringLiteral("jql")).toString(), numberOf(body.value(QStringLiteral("startAt"))),
        int(numberOf(body.value(QStringLiteral("maxResults")), 50)),
        body.contains(QStringLiteral("fields")) ? listOf(body.value(QStringLiteral("fields"))) : QStringList(),
        listOf(body.value(QStringLiteral("expand"))), false, {});
}

JiraSite::Answer JiraSite::cloudSearch(Call &call)
{
    // A server site does not know this path, so the answer is the one route() gives for an unknown
    // path.
    if (!isCloud())
        return error(404, QStringLiteral("Null for uri: %1").arg(call.request.path));
    const Request &request = call.request;
    if (request.method == "GET") {
        // There is no start here, as the position is in the token. Without "fields" only the ids
        // are returned, unlike in the older search.
        return searchPage(call, request.queryValue(QStringLiteral("jql")), 0,
            int(request.hasQueryValue(QStringLiteral("maxResults")) ? request.queryValue(QStringLiteral("maxResults")).toInt() : 50),
            request.hasQueryValue(QStringLiteral("fields")) ? QStringList { request.queryValue(QStringLiteral("fields")) }
                                                          : QStringList { QStringLiteral("id") },
            { request.queryValue(QStringLiteral("expand")) }, true, request.queryValue(QStringLiteral("nextPageToken")));
    }
    QString problem;
    const QJsonObject body = bodyObject(request, &problem);
    if (!problem.isEmpty())
        return error(400, problem);
    return searchPage(call, body.value(QStringLiteral("jql")).toString(), 0,
        int(numberOf(body.value(QStringLiteral("maxResults")), 50)),
        body.contains(QStringLiteral("fields")) ? listOf(body.value(QStringLiteral("fields"))) : QStringList { QStringLiteral("id") },
        listOf(body.value(QStringLiteral("expand"))), true, body.value(QStringLiteral("nextPageToken")).toString());
}

// The common end of both searches: compiles the query, finds the start and the size, takes the
// matching ids and writes one page. cloudForm chooses between the paging by token and the one by
// start and total.
JiraSite::Answer JiraSite::searchPage(Call &call, const QString &jql, qint64 startAt, int maxResults,
    const QStringList &fields, const QStringList &expand, bool cloudForm, const QString &token)
{
    QString problem;
    const auto query = compile(jql, call.person, &problem);
    if (!query)
        return error(400, problem);
    if (cloudForm) {
        // The token search refuses a query that would read the whole site.
        QString where = jql;
        // The order is no restriction, so it is cut off before the check: a query of "order by
        // created" alone leaves nothing and is refused.
        const qsizetype orderBy = where.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
        if (orderBy >= 0)
            where.truncate(orderBy);
        if (where.trimmed().isEmpty())
            return error(400, QStringLiteral("Unbounded JQL queries are not allowed here. Please add a search "
                                             "restriction to your query."));
        if (!token.isEmpty()) {
            // The token is checked against the query as the client sent it, so even a changed
            // order or spelling makes it invalid.
            const auto offset = offsetOfToken(token, jql);
            if (!offset)
                return error(400, QStringLiteral("The provided next page token is invalid or expired."));
            startAt = *offset;
        }
    }
    // Checked after the token has been read, so that it covers a start from the request and one
    // from a token.
    if (startAt < 0)
        return error(400, QStringLiteral("startAt must not be negative."));
    // The options can set the limit; otherwise it is 100 in the cloud and 1000 on a server. A
    // request for 5000 on a server gets 1000, and so does one for 0. The older form returns the
    // size really used, which a client needs to find the next start.
    const int cap = m_options.maximumSearchResults > 0 ? m_options.maximumSearchResults : (isCloud() ? 100 : 1000);
    if (maxResults <= 0 || maxResults > cap)
        maxResults = cap;
    // The query's text and the person make up the key, so following pages of a search take the
    // list from the store as long as nothing has changed.
    const QList<qint64> ids = matches(*query, jql + u'\n' + call.person);

    JiraSiteJSON::IssueOptions options;
    options.fields = JiraSiteJSON::FieldSelection::parse(fields);
    options.expand(expand);
    options.viewerKey = call.person;
    // Names and schema are the same for all issues of the page. They are switched off for the
    // single issue and written once at the end.
    const bool names = options.names;
    const bool schema = options.schema;
    options.names = options.schema = false;
    // Written straight into bytes: a page holds up to a thousand detailed issues.
    Answer answer;
    // Room for 16 KB an issue, so that the body seldom has to grow. With 120 matches, a start of
    // 100 and a size of 50 that is 20 issues: 327680 + 4096 bytes. A start behind the end would
    // make the number negative, hence the 0. It is only an estimate; the body may become larger.
    answer.body.reserve(16 * 1024 * std::min<qint64>(maxResults, std::max<qint64>(0, ids.size() - startAt)) + 4096);
    JsonBytes page(answer.body);
    page.beginObject();
    if (cloudForm) {
        const bool last = startAt + maxResults >= ids.size();
        page.key(QLatin1String("isLast")).value(last);
        // The token is missing on the last page, so a client stops when it finds none. Otherwise
        // it points to the first issue not yet given.
        if (!last)
            page.key(QLatin1String("nextPageToken")).value(pageToken(startAt + maxResults, jql));
    } else {
        page.key(QLatin1String("expand")).value(QLatin1String("schema,names"));
        page.key(QLatin1String("startAt")).value(startAt);
        page.key(QLatin1String("maxResults")).value(qint64(maxResults));
        page.key(QLatin1String("total")).value(qint64(ids.size()));
    }
    page.key(QLatin1String("issues")).beginArray();
    // A start behind the last match writes an empty list, not an error.
    for (qint64 i = startAt; i < ids.size() && i < startAt + maxResults; ++i) {
        if (const Issue *issue = m_state.issue(ids[i]))
            json().writeIssue(page, *issue, options);
    }
    page.endArray();
    if (names)
        page.key(QLatin1String("names")).raw(json().namesBytes());
    if (schema)
        page.key(QLatin1String("schema")).raw(json().schemaBytes());
    page.endObject();
    return answer;
}

// MARK: - Development, events, images

JiraSite::Answer JiraSite::developmentStatus(Call &call)
{
    const Issue *issue = visibleIssue(call.request.queryValue(QStringLiteral("issueId")), call.person);
    if (!issue)
        return issueNotFound();
    const QString application = call.request.queryValue(QStringLiteral("applicationType"));
    // The issue's pull requests of that host, in the shape of the development information.
    QJsonArray pullRequests;
    // Another kind of data is answered with the same shape and an empty list.
    if (call.request.queryValue(QStringLiteral("dataType")) == u"pullrequest") {
        for (const State::PullRequest &pullRequest : issue->pullRequests) {
            // The host is compared without regard to capitals, since clients spell it in different
            // ways.
            if (pullRequest.application.compare(application, Qt::CaseInsensitive) != 0)
                continue;
            // The author's name and picture are taken from the JSON of the person, so that the
            // picture's address is made in one place.
            const QJsonObject author = json().person(pullRequest.authorKey).toObject();
            pullRequests.append(QJsonObject { { QStringLiteral("author"),
                                                  QJsonObject { { QStringLiteral("name"), author.value(QStringLiteral("displayName")) },
                                                      { QStringLiteral("avatar"),
                                                          author.value(QStringLiteral("avatarUrls")).toObject().value(QStringLiteral("48x48")) } } },
                { QStringLiteral("id"), pullRequest.id }, { QStringLiteral("name"), pullRequest.name },
                { QStringLiteral("commentCount"), 0 }, { QStringLiteral("status"), pullRequest.status },
                { QStringLiteral("url"), pullRequest.url }, { QStringLiteral("lastUpdate"), json().dateTime(pullRequest.lastUpdate) },
                { QStringLiteral("reviewers"), QJsonArray() } });
        }
    }
    return json(QJsonObject { { QStringLiteral("errors"), QJsonArray() },
        { QStringLiteral("detail"),
            QJsonArray { QJsonObject { { QStringLiteral("pullRequests"), pullRequests },
                { QStringLiteral("branches"), QJsonArray() }, { QStringLiteral("repositories"), QJsonArray() },
                { QStringLiteral("_instance"),
                    QJsonObject { { QStringLiteral("singleInstance"), true }, { QStringLiteral("name"), application },
                        { QStringLiteral("typeName"), application }, { QStringLiteral("id"), application.toLower() },
                        { QStringLiteral("type"), application.toLower() } } } } } } });
}

JiraSite::Answer JiraSite::events(Call &call)
{
    // What others did, newest first: a person is not told of their own changes, and an
    // event of the seed dated later than now has not happened yet.
    const QDateTime now = this->now();
    // Pointers into the state, to sort without copying the events. They hold because the lock is
    // kept until the handler returns.
    QList<const State::Event *> shown;
    for (const State::Event &event : m_state.events) {
        if (event.actorKey != call.person && event.timestamp <= now)
            shown.append(&event);
    }
    // A stable sort, so events of the same time keep the order of the state and a page does not
    // change from one request to the next.
    std::stable_sort(shown.begin(), shown.end(),
        [](const State::Event *a, const State::Event *b) { return a->timestamp > b->timestamp; });
    QJsonArray all;
    for (const State::Event *shownEvent : std::as_const(shown)) {
        const State::Event &event = *shownEvent;
        // The issue of an event may have been deleted since. The event is still shown, with an
        // empty objectId.
        const Issue *issue = m_state.issue(event.issueKey);
        const State::Person *actor = m_state.person(event.actorKey);
        all.append(QJsonObject { { QStringLiteral("id"), event.id }, { QStringLiteral("type"), event.type },
            { QStringLiteral("group"), event.issueKey },
            { QStringLiteral("icon"), actor ? json().avatarUrl(actor->avatarFile) : QString() },
            { QStringLiteral("issueKey"), event.issueKey },
            { QStringLiteral("objectId"), issue ? QString::number(issue->id) : QString() },
            { QStringLiteral("objectType"), QStringLiteral("issue") },
            { QStringLiteral("timestamp"), json().dateTime(event.timestamp) }, { QStringLiteral("title"), event.title },
            { QStringLiteral("description"), event.description }, { QStringLiteral("read"), event.read } });
    }
    return json(agilePage(all, call.request));
}

// The site's activity as an Atom feed, newest first. Unlike events(), it includes what the
// signed-in person did.
JiraSite::Answer JiraSite::activity(Call &call)
{
    qint64 maxResults = call.request.queryValue(QStringLiteral("maxResults")).toLongLong();
    if (maxResults <= 0)
        maxResults = 10;
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("feed"));
    // The start tag of the feed is still open here, so the namespaces are declared on the feed
    // itself. Elements written without a namespace belong to Atom, the others get the prefixes
    // "activity" and "usr".
    writer.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2005/Atom"));
    writer.writeNamespace(QStringLiteral("http://activitystrea.ms/spec/1.0/"), QStringLiteral("activity"));
    writer.writeNamespace(QStringLiteral("http://streams.atlassian.com/syndication/username/1.0"), QStringLiteral("usr"));
    writer.writeTextElement(QStringLiteral("id"), m_options.baseUrl + QStringLiteral("/activity"));
    writer.writeStartElement(QStringLiteral("title"));
    writer.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
    writer.writeCharacters(QStringLiteral("Activity Streams"));
    writer.writeEndElement();
    // Times in the feed are in UTC, whatever time zone the site has.
    writer.writeTextElement(QStringLiteral("updated"), json().dateTime(this->now(), QTimeZone::utc()));
    const QDateTime now = this->now();
    QList<const State::Event *> shown;
    for (const State::Event &event : m_state.events) {
        // Events of the seed that lie in the future are left out, as in events().
        if (event.timestamp <= now)
            shown.append(&event);
    }
    std::stable_sort(shown.begin(), shown.end(),
        [](const State::Event *a, const State::Event *b) { return a->timestamp > b->timestamp; });
    for (qsizetype i = 0; i < shown.size() && i < maxResults; ++i) {
        const State::Event &event = *shown[i];
        const State::Person *actor = m_state.person(event.actorKey);
        const QString browse = m_options.baseUrl + QStringLiteral("/browse/") + event.issueKey;
        const QString profile = m_options.baseUrl + QStringLiteral("/secure/ViewProfile.jspa?name=") + event.actorKey;
        writer.writeStartElement(QStringLiteral("entry"));
        // Built from the event's id, so a feed reader recognises an entry it has already seen.
        writer.writeTextElement(QStringLiteral("id"), QStringLiteral("urn:uuid:zuvo-site-event-%1").arg(event.id));
        writer.writeStartElement(QStringLiteral("title"));
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("html"));
        // The title is escaped before the link goes in, so that only the link is markup. The name
        // is looked for in its escaped form for the same reason. writeCharacters() then escapes
        // the whole once more, as a title of type "html" carries its markup as text.
        QString title = event.title.toHtmlEscaped();
        if (actor)
            title.replace(actor->displayName.toHtmlEscaped(),
                QStringLiteral("<a href=\"%1\">%2</a>").arg(profile, actor->displayName.toHtmlEscaped()));
        writer.writeCharacters(title);
        writer.writeEndElement();
        writer.writeStartElement(QStringLiteral("author"));
        writer.writeTextElement(QStringLiteral("name"), actor ? actor->displayName : event.actorKey);
        // Without a known actor the entry has only the key as the author's name, and no address or
        // picture.
        if (actor) {
            writer.writeTextElement(QStringLiteral("email"), actor->email);
            writer.writeTextElement(QStringLiteral("uri"), profile);
            // The attributes that follow belong to this empty element, so nothing may be written
            // between them.
            writer.writeEmptyElement(QStringLiteral("link"));
            writer.writeAttribute(QStringLiteral("rel"), QStringLiteral("photo"));
            writer.writeAttribute(QStringLiteral("href"), json().avatarUrl(actor->avatarFile));
            writer.writeTextElement(QStringLiteral("http://streams.atlassian.com/syndication/username/1.0"),
                QStringLiteral("username"), actor->key);
        }
        writer.writeEndElement();
        writer.writeTextElement(QStringLiteral("published"), json().dateTime(event.timestamp, QTimeZone::utc()));
        writer.writeTextElement(QStringLiteral("updated"), json().dateTime(event.timestamp, QTimeZone::utc()));
        writer.writeEmptyElement(QStringLiteral("link"));
        writer.writeAttribute(QStringLiteral("rel"), QStringLiteral("alternate"));
        writer.writeAttribute(QStringLiteral("href"), browse);
        // An event that names no verb counts as an update.
        writer.writeTextElement(QStringLiteral("http://activitystrea.ms/spec/1.0/"), QStringLiteral("verb"),
            QStringLiteral("http://activitystrea.ms/schema/1.0/") + (event.verb.isEmpty() ? QStringLiteral("update") : event.verb));
        writer.writeStartElement(QStringLiteral("http://activitystrea.ms/spec/1.0/"), QStringLiteral("object"));
        writer.writeTextElement(QStringLiteral("id"), browse);
        writer.writeStartElement(QStringLiteral("title"));
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
        writer.writeCharacters(event.issueKey);
        writer.writeEndElement();
        writer.writeStartElement(QStringLiteral("summary"));
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("text"));
        writer.writeCharacters(event.issueSummary);
        writer.writeEndElement();
        // Closes the activity's object, and the next call closes the entry.
        writer.writeEndElement();
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    Answer answer;
    answer.body = xml;
    answer.contentType = QByteArrayLiteral("application/atom+xml;charset=UTF-8");
    return answer;
}

JiraSite::Answer JiraSite::image(Call &call)
{
    // The pattern takes the whole rest of the path, so a path with a folder in it arrives as one
    // text with a slash and is refused by fileAnswer().
    return fileAnswer(call.captures.value(0));
}

// The attachment of that id, on an issue the caller may browse.
const JiraSiteState::Attachment *JiraSite::browsableAttachment(qint64 id) const
{
    for (const Issue &issue : m_state.issues()) {
        for (const State::Attachment &attachment : issue.attachments) {
            // The first attachment with this id decides. One on a hidden issue gives null, like an
            // id that does not exist.
            if (attachment.id == id)
                return holds(issue, QStringLiteral("BROWSE_PROJECTS")) ? &attachment : nullptr;
        }
    }
    return nullptr;
}

// The bytes of a resource file, or those uploaded.
JiraSite::Answer JiraSite::attachmentAnswer(const QString &file, const State::Attachment &attachment) const
{
    // Attachments of the seed name a file in the resource folder; one without a file has its bytes
    // in the state.
    if (!file.isEmpty())
        return fileAnswer(file);
    Answer answer;
    answer.body = attachment.content;
    answer.contentType = attachment.mimeType.toLatin1();
    return answer;
}

JiraSite::Answer JiraSite::attachmentContent(Call &call)
{
    // Only the id counts. The file name behind it in the path is there for the browser and is not
    // compared.
    const qint64 id = call.captures.value(0).toLongLong();
    if (const State::Attachment *attachment = browsableAttachment(id))
        return attachmentAnswer(attachment->file, *attachment);
    return error(404, QStringLiteral("The attachment %1 does not exist.").arg(id));
}

// An uploaded image is its own thumbnail.
JiraSite::Answer JiraSite::attachmentThumbnail(Call &call)
{
    const qint64 id = call.captures.value(0).toLongLong();
    const State::Attachment *attachment = browsableAttachment(id);
    // The thumbnail's file name may be empty, and attachmentAnswer() then gives the attachment's
    // own bytes; hasThumbnail() is asked first, so that this happens only for an attachment that
    // has a thumbnail.
    if (attachment && attachment->hasThumbnail())
        return attachmentAnswer(attachment->thumbnailFile, *attachment);
    return error(404, QStringLiteral("The thumbnail %1 does not exist.").arg(id));
}

JiraSite::Answer JiraSite::projectAvatar(Call &call)
{
    // A missing or unreadable "pid" reads as 0 and is looked up like any other id.
    const State::Project *project = m_state.project(call.request.queryValue(QStringLiteral("pid")).toLongLong());
    if (!project || project->avatarFile.isEmpty())
        return error(404, QStringLiteral("The avatar does not exist."));
    return fileAnswer(project->avatarFile);
}

// MARK: - Writes

namespace {

// The issue ids a request lists: numbers, texts of numbers, or keys.
QList<qint64> issueIdsOf(const JiraSiteState &state, const QJsonArray &list, QString *unknown)
{
    // Order and repeated entries are kept as the request has them.
    QList<qint64> ids;
    for (const QJsonValue &value : list) {
        // A number is looked up as an id, a text as an id or a key.
        const JiraSiteState::Issue *issue = value.isDouble() ? state.issue(qint64(value.toDouble()))
                                                             : state.issue(value.toString());
        if (!issue) {
            // Names the first issue that was not found, and no ids are returned at all. Callers
            // have to look at this text and not at the length of the list, since an empty list in
            // the request gives no ids either.
            if (unknown)
                *unknown = value.isDouble() ? QString::number(qint64(value.toDouble())) : value.toString();
            return {};
        }
        ids.append(issue->id);
    }
    return ids;
}

} // namespace

// The issues a write names by id or key; an unknown one refuses the whole write.
std::optional<QList<qint64>> JiraSite::namedIssueIds(const QJsonValue &list, Answer *refused) const
{
    // A value that is no list counts as an empty one, so a body without the list goes on with no
    // ids.
    QString unknown;
    const QList<qint64> ids = issueIdsOf(m_state, list.toArray(), &unknown);
    if (unknown.isEmpty())
        return ids;
    *refused = error(400, QStringLiteral("Issue %1 does not exist.").arg(unknown));
    return std::nullopt;
}

// A writer for one request: it acts for the signed-in person, and all it does has the same time.
// It works on m_state itself, so it is only for handlers that run under the exclusive lock.
JiraSiteWrites JiraSite::writesOf(const Call &call)
{
    return JiraSiteWrites(m_state, call.person, now(), isCloud());
}

// A write's refusal as the site words it, or what it answers once done.
JiraSite::Answer JiraSite::written(const std::optional<JiraSiteError> &failure, Answer done)
{
    // Both arguments are worked out before this runs, in no fixed order. An answer that shows what
    // the write has made can therefore not be passed as done; addComment() and createIssue() build
    // theirs in a step of its own.
    return failure ? error(*failure) : done;
}

// A macro, because it has to return from the handler that uses it. It leaves the parsed object
// under the name given and a variable called problem, so it fits only once into a handler, and
// only into one that returns an Answer.
#define ZUVO_SITE_BODY(call, body)                                                                                    \
    QString problem;                                                                                                  \
    const QJsonObject body = bodyObject((call).request, &problem);                                                    \
    if (!problem.isEmpty())                                                                                           \
        return error(400, problem);

// The checks go from the issue to the body to the permission, so a hidden issue gives 404 whatever
// the body holds, and a broken body gives 400 even without the permission.
JiraSite::Answer JiraSite::editIssue(Call &call)
{
    Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    ZUVO_SITE_BODY(call, body)
    if (!holds(*issue, QStringLiteral("EDIT_ISSUES")))
        return error(403, QStringLiteral("You do not have permission to edit issues in this project."));
    JiraSiteWrites writes = writesOf(call);
    // "fields" and "update" may each be missing and are then passed as empty objects.
    return written(writes.edit(*issue, body.value(QStringLiteral("fields")).toObject(),
            body.value(QStringLiteral("update")).toObject()));
}

JiraSite::Answer JiraSite::assign(Call &call)
{
    Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    ZUVO_SITE_BODY(call, body)
    if (!holds(*issue, QStringLiteral("ASSIGN_ISSUES")))
        return error(403, QStringLiteral("You do not have permission to assign issues."));
    // A cloud site reads "accountId", a server site "name"; a null one unassigns.
    const QJsonValue named = isCloud() ? body.value(QStringLiteral("accountId")) : body.value(QStringLiteral("name"));
    // Stays empty to unassign the issue.
    QString key;
    // An empty name unassigns on a server site, as null does.
    if (!named.isNull() && !named.isUndefined() && !(!isCloud() && named.toString().isEmpty())) {
        const State::Person *person = m_state.personNamed(named.toString());
        // personNamed() also finds people by other names than the account id. The second check
        // makes sure that a cloud site accepts only the id itself.
        if (!person || (isCloud() && person->accountId != named.toString()))
            return error(JiraSiteError::field(QStringLiteral("assignee"),
                QStringLiteral("User '%1' cannot be assigned issues.").arg(named.toString())));
        key = person->key;
    }
    JiraSiteWrites writes = writesOf(call);
    return written(writes.assign(*issue, key));
}

JiraSite::Answer JiraSite::addComment(Call &call)
{
    Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    ZUVO_SITE_BODY(call, body)
    if (!holds(*issue, QStringLiteral("ADD_COMMENTS")))
        return error(403, QStringLiteral("You do not have the permission to comment on this issue."));
    JiraSiteWrites writes = writesOf(call);
    // Filled by the writer when it returns no comment.
    JiraSiteError failure;
    const State::Comment *comment = writes.addComment(*issue, body.value(QStringLiteral("body")).toString(), &failure);
    if (!comment)
        return error(failure);
    // Answers 201 with the new comment, so that a client can show it without asking again.
    return json(201, json().comment(*issue, *comment, false));
}

JiraSite::Answer JiraSite::addAttachments(Call &call)
{
    Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    // Jira asks for this header on uploads, since a form on a foreign page cannot set it. A
    // request without it is refused before the body is read.
    if (call.request.headers.value("x-atlassian-token") != "no-check")
        return error(403, QStringLiteral("XSRF check failed"));
    if (!holds(*issue, QStringLiteral("CREATE_ATTACHMENTS")))
        return error(403, QStringLiteral("You do not have permission to create attachments for this issue."));
    const QList<Part> parts = multipartParts(call.request.headers.value("content-type"), call.request.body);
    // Points into parts, which must therefore stay unchanged until the last file has been added.
    QList<const Part *> files;
    for (const Part &part : parts) {
        // A part has to be called "file" and to have a file name; other fields of the form are
        // passed over.
        if (part.name == u"file" && !part.filename.isEmpty())
            files.append(&part);
    }
    if (files.isEmpty())
        return error(400, QStringLiteral("No attachments were found in the request."));
    JiraSiteWrites writes = writesOf(call);
    QJsonArray made;
    for (const Part *part : std::as_const(files)) {
        // A part without a type of its own gets one from its name and content.
        const QString type = part->contentType.isEmpty()
            ? QMimeDatabase().mimeTypeForFileNameAndData(part->filename, part->data).name()
            : part->contentType;
        // Made into JSON at once, because the reference may no longer hold after the next file is
        // added to the same issue.
        const State::Attachment &attachment = writes.addAttachment(*issue, part->filename, type, part->data);
        made.append(json().attachment(attachment));
    }
    return json(made);
}

JiraSite::Answer JiraSite::rank(Call &call)
{
    ZUVO_SITE_BODY(call, body)
    Answer refused;
    const auto named = namedIssueIds(body.value(QStringLiteral("issues")), &refused);
    if (!named)
        return refused;
    const QList<qint64> &ids = *named;
    // Checked before anything is moved; 50 issues pass, 51 are refused.
    if (ids.size() > 50)
        return error(400, QStringLiteral("Cannot rank more than 50 issues at once."));
    // All issues are checked before the first is moved, so a refusal leaves the order as it was.
    // The pointer cannot be null, as the ids come from issues just found.
    for (qint64 id : ids) {
        const Issue *issue = m_state.issue(id);
        if (!holds(*issue, QStringLiteral("SCHEDULE_ISSUES")))
            return error(403, QStringLiteral("You do not have permission to rank issues."));
    }
    const QString before = body.value(QStringLiteral("rankBeforeIssue")).toString();
    const QString after = body.value(QStringLiteral("rankAfterIssue")).toString();
    JiraSiteWrites writes = writesOf(call);
    // Both given: the issue to go before decides, as the site reads them.
    return written(writes.rank(ids, before, before.isEmpty() ? after : QString()));
}

JiraSite::Answer JiraSite::addWatcher(Call &call)
{
    Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    // The body names whom to add (a JSON text); without one the signed-in person watches.
    QString key = call.person;
    // The body is read by hand and not with the macro, because it is a bare text and not an
    // object, and may be empty.
    const QByteArray body = call.request.body.trimmed();
    if (!body.isEmpty()) {
        // QJsonDocument holds a list or an object at its top, so the text is put in brackets and
        // read as the first element. A body that is no JSON gives no list, and so ends in the 404
        // below.
        const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]");
        const State::Person *person = document.isArray() ? m_state.personNamed(document.array().first().toString()) : nullptr;
        if (!person)
            return error(404, QStringLiteral("The user \"%1\" does not exist.").arg(QString::fromUtf8(body)));
        key = person->key;
    }
    // Anyone who sees the issue may watch it; the permission is needed only to add someone else.
    if (key != call.person && !holds(*issue, QStringLiteral("MANAGE_WATCHERS")))
        return error(403, QStringLiteral("You do not have permission to manage the watcher list of this issue."));
    JiraSiteWrites writes = writesOf(call);
    return written(writes.watch(*issue, key));
}

JiraSite::Answer JiraSite::removeWatcher(Call &call)
{
    Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    // The person is named in the query, as a DELETE carries no body here. "accountId" wins over
    // "username" if both are given.
    const QString named = call.request.hasQueryValue(QStringLiteral("accountId"))
        ? call.request.queryValue(QStringLiteral("accountId"))
        : call.request.queryValue(QStringLiteral("username"));
    if (named.isEmpty())
        return error(400, QStringLiteral("The user to remove from the watchers is missing."));
    const State::Person *person = m_state.personNamed(named);
    if (!person)
        return error(404, QStringLiteral("The user \"%1\" does not exist.").arg(named));
    // To stop watching oneself takes no permission, just as with addWatcher().
    if (person->key != call.person && !holds(*issue, QStringLiteral("MANAGE_WATCHERS")))
        return error(403, QStringLiteral("You do not have permission to manage the watcher list of this issue."));
    JiraSiteWrites writes = writesOf(call);
    return written(writes.unwatch(*issue, person->key));
}

JiraSite::Answer JiraSite::addWorklog(Call &call)
{
    Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    ZUVO_SITE_BODY(call, body)
    if (!holds(*issue, QStringLiteral("WORK_ON_ISSUES")))
        return error(403, QStringLiteral("You do not have the permission to log work on this issue."));
    const QJsonValue seconds = body.value(QStringLiteral("timeSpentSeconds"));
    // Three cases are kept apart: without "timeSpentSeconds" it stays unset and the text in
    // "timeSpent" is left to count, a number is passed on, and a value that cannot be read becomes
    // -1, so the writer can tell it from a missing one.
    std::optional<qint64> spentSeconds;
    if (!seconds.isUndefined() && !seconds.isNull())
        spentSeconds = numberOf(seconds, -1);
    JiraSiteWrites writes = writesOf(call);
    JiraSiteError failure;
    const State::Worklog *worklog = writes.addWorklog(*issue, body.value(QStringLiteral("comment")).toString(),
        body.value(QStringLiteral("started")).toString(), body.value(QStringLiteral("timeSpent")).toString(), spentSeconds,
        &failure);
    if (!worklog)
        return error(failure);
    return json(201, json().worklog(*issue, *worklog));
}

JiraSite::Answer JiraSite::deleteIssue(Call &call)
{
    const Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    if (!holds(*issue, QStringLiteral("DELETE_ISSUES")))
        return error(403, QStringLiteral("You do not have permission to delete issues in this project."));
    JiraSiteWrites writes = writesOf(call);
    // Only the exact "true" agrees to delete the subtasks as well. The issue's pointer must not be
    // used after this call.
    return written(writes.deleteIssue(*issue, call.request.queryValue(QStringLiteral("deleteSubtasks")) == u"true"));
}

JiraSite::Answer JiraSite::transitionIssue(Call &call)
{
    Issue *issue = visibleIssue(call.captures.value(0), call.person);
    if (!issue)
        return issueNotFound();
    ZUVO_SITE_BODY(call, body)
    if (!holds(*issue, QStringLiteral("TRANSITION_ISSUES")))
        return error(403, QStringLiteral("You do not have permission to transition this issue."));
    // The id stands inside the "transition" object, as a text or a number; numberOf() below takes
    // both.
    const QJsonValue transition = body.value(QStringLiteral("transition")).toObject().value(QStringLiteral("id"));
    // A missing id is refused here in words of its own; one that cannot be read goes on as -1 and
    // is left to the writer.
    if (transition.isUndefined())
        return error(400, QStringLiteral("Missing 'transition' identifier"));
    JiraSiteWrites writes = writesOf(call);
    return written(writes.transition(*issue, numberOf(transition, -1), body.value(QStringLiteral("fields")).toObject()));
}

JiraSite::Answer JiraSite::createIssue(Call &call)
{
    ZUVO_SITE_BODY(call, body)
    JiraSiteWrites writes = writesOf(call);
    JiraSiteError failure;
    const qint64 id = writes.createIssue(body.value(QStringLiteral("fields")).toObject(), &failure);
    // 0 is no issue's id, and means that the writer refused.
    if (!id)
        return error(failure);
    // Looked up again after the write, since the writer returns only the id and the new key is in
    // the state.
    const Issue *issue = m_state.issue(id);
    return json(201, QJsonObject { { QStringLiteral("id"), QString::number(id) }, { QStringLiteral("key"), issue->key },
                         { QStringLiteral("self"), json().issueSelf(id) } });
}

JiraSite::Answer JiraSite::createSprint(Call &call)
{
    ZUVO_SITE_BODY(call, body)
    const State::Board *board = m_state.board(numberOf(body.value(QStringLiteral("originBoardId"))));
    // Without a known board there is no project to check, and the writer is left to judge the
    // board's id.
    const State::Project *project = board ? m_state.project(board->projectId) : nullptr;
    if (project && !project->permissions.contains(QStringLiteral("MANAGE_SPRINTS_PERMISSION")))
        return error(403, QStringLiteral("You do not have permission to create sprints on this board."));
    // An empty or missing date gives an invalid QDateTime, which stands for a sprint without that
    // date.
    const auto date = [&](const char *key) {
        const QString text = body.value(QLatin1String(key)).toString();
        return text.isEmpty() ? QDateTime() : JiraSiteWrites::parseDateTime(text);
    };
    JiraSiteWrites writes = writesOf(call);
    JiraSiteError failure;
    const qint64 id = writes.createSprint(body.value(QStringLiteral("name")).toString(),
        body.value(QStringLiteral("goal")).toString(), date("startDate"), date("endDate"),
        numberOf(body.value(QStringLiteral("originBoardId"))), &failure);
    if (!id)
        return error(failure);
    // The sprint is read from the state after the write, so the answer shows it as stored.
    return json(201, json().sprint(*m_state.sprint(id)));
}

JiraSite::Answer JiraSite::moveToSprint(Call &call)
{
    ZUVO_SITE_BODY(call, body)
    Answer refused;
    const auto named = namedIssueIds(body.value(QStringLiteral("issues")), &refused);
    if (!named)
        return refused;
    const QList<qint64> &ids = *named;
    JiraSiteWrites writes = writesOf(call);
    // The sprint's id is not checked here; the writer gets it and may refuse.
    return written(writes.moveToSprint(call.captures.value(0).toLongLong(), ids));
}

JiraSite::Answer JiraSite::moveToBoard(Call &call)
{
    // The board is looked up before the body is read, so an unknown board gives 404 even with a
    // broken body.
    const State::Board *board = m_state.board(call.captures.value(0).toLongLong());
    if (!board)
        return noBoard(0);
    ZUVO_SITE_BODY(call, body)
    Answer refused;
    const auto named = namedIssueIds(body.value(QStringLiteral("issues")), &refused);
    if (!named)
        return refused;
    const QList<qint64> &ids = *named;
    JiraSiteWrites writes = writesOf(call);
    return written(writes.moveToBoard(*board, ids));
}

JiraSite::Answer JiraSite::moveToBacklog(Call &call)
{
    ZUVO_SITE_BODY(call, body)
    Answer refused;
    const auto named = namedIssueIds(body.value(QStringLiteral("issues")), &refused);
    if (!named)
        return refused;
    const QList<qint64> &ids = *named;
    JiraSiteWrites writes = writesOf(call);
    // Without a board (the general form), out of every open sprint.
    State::Board scrum;
    // Two routes lead here. The one with a board's id has a capture, the general one has none and
    // gets an empty board instead. That board is a local outside the condition, so the pointer
    // stays good for the write below.
    const State::Board *board = call.captures.isEmpty() ? &scrum : m_state.board(call.captures.value(0).toLongLong());
    if (!board)
        return noBoard(0);
    return written(writes.moveToBacklog(*board, ids));
}

JiraSite::Answer JiraSite::removeFromSprint(Call &call)
{
    ZUVO_SITE_BODY(call, body)
    const qint64 sprintId = call.captures.value(0).toLongLong();
    // The sprint is checked before the issues, so an unknown one gives 404 even if the issues are
    // unknown too.
    if (!m_state.sprint(sprintId))
        return error(404, QStringLiteral("Sprint with id %1 does not exist.").arg(sprintId));
    Answer refused;
    // This request calls its list "idOrKeys", where the other sprint and board moves have "issues"
    // or "issueKeys".
    const auto named = namedIssueIds(body.value(QStringLiteral("idOrKeys")), &refused);
    if (!named)
        return refused;
    const QList<qint64> &ids = *named;
    JiraSiteWrites writes = writesOf(call);
    return written(writes.removeFromSprint(sprintId, ids), json(QJsonObject()));
}

JiraSite::Answer JiraSite::transitionAndRank(Call &call)
{
    ZUVO_SITE_BODY(call, body)
    const State::Board *board = m_state.board(numberOf(body.value(QStringLiteral("rapidViewId"))));
    if (!board)
        return noBoard(0);
    Answer refused;
    const auto named = namedIssueIds(body.value(QStringLiteral("issueKeys")), &refused);
    if (!named)
        return refused;
    const QList<qint64> &ids = *named;
    JiraSiteWrites writes = writesOf(call);
    // A missing or unreadable column goes to the writer as 0. Done, the answer is an empty object
    // and not 204.
    return written(writes.moveToColumn(*board, numberOf(body.value(QStringLiteral("targetColumn"))), ids), json(QJsonObject()));
}

JiraSite::Answer JiraSite::flag(Call &call)
{
    ZUVO_SITE_BODY(call, body)
    Answer refused;
    const auto named = namedIssueIds(body.value(QStringLiteral("issueKeys")), &refused);
    if (!named)
        return refused;
    const QList<qint64> &ids = *named;
    JiraSiteWrites writes = writesOf(call);
    // A missing "flag" counts as false. If the writer refuses, no comment is written.
    if (auto failure = writes.flag(ids, body.value(QStringLiteral("flag")).toBool()))
        return error(*failure);
    // One text for all the issues; blanks alone do not count as a comment.
    if (const QString comment = body.value(QStringLiteral("comment")).toString(); !comment.trimmed().isEmpty()) {
        for (qint64 id : ids) {
            // The flags are set by now, so a comment that is refused does not turn the answer into
            // an error.
            JiraSiteError ignored;
            writes.addComment(*m_state.issue(id), comment, &ignored);
        }
    }
    return json(QJsonObject());
}

JiraSite::Answer JiraSite::eventsAllRead(Call &)
{
    // An event has one mark for the whole site and not one for each person, so this marks the
    // events as read for everybody.
    for (State::Event &event : m_state.events)
        event.read = true;
    return noContent();
}

#undef ZUVO_SITE_BODY
