#pragma once

// The seams between the parts of the Smartbar, the small window that finds an issue by
// the beginning of its key and opens it: its window controller, presenter, interactor and
// data managers, and the application delegate that opens the chosen issue.

#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class Issue;
class JiraAPIClientProtocol;
class ManagedObjectContext;

// What the window shows: a number of rows, nothing (the search reset), a search under
// way, a search that found nothing, or a search that failed with its message.
class SmartbarWindowViewState
{
public:
    enum class Kind { results, cleared, searching, noResults, failed };

    static SmartbarWindowViewState results(int count) { return SmartbarWindowViewState(Kind::results, count, {}); }
    static SmartbarWindowViewState cleared() { return SmartbarWindowViewState(Kind::cleared, 0, {}); }
    static SmartbarWindowViewState searching() { return SmartbarWindowViewState(Kind::searching, 0, {}); }
    static SmartbarWindowViewState noResults() { return SmartbarWindowViewState(Kind::noResults, 0, {}); }
    static SmartbarWindowViewState failed(QString message)
    {
        return SmartbarWindowViewState(Kind::failed, 0, std::move(message));
    }

    Kind kind() const { return m_kind; }
    // The rows of `results`; 0 in the other states.
    int count() const { return m_count; }
    const QString &message() const { return m_message; }
    bool operator==(const SmartbarWindowViewState &) const = default;

private:
    SmartbarWindowViewState(Kind kind, int count, QString message)
        : m_kind(kind), m_count(count), m_message(std::move(message))
    { }
    Kind m_kind;
    int m_count;
    QString m_message;
};

// One result row: the issue's summary, its key and its type's icon.
struct SmartbarRow
{
    QString summary;
    QString key;
    std::optional<QUrl> iconURL;
    bool operator==(const SmartbarRow &) const = default;
};

// The window controller, as the presenter sees it.
class SmartbarWindowControllerProtocol
{
public:
    virtual ~SmartbarWindowControllerProtocol() = default;

    // Draws the rows anew from the presenter.
    virtual void reloadData() = 0;
    virtual void updateViewState(const SmartbarWindowViewState &state) = 0;
};

// Opens an issue chosen in the Smartbar (the application delegate).
class SmartbarWindowPresenterDelegate
{
public:
    virtual ~SmartbarWindowPresenterDelegate() = default;

    virtual void openIssue(Issue *issue) = 0;
};

// The presenter, as the window controller drives it.
class SmartbarWindowPresenterProtocol
{
public:
    virtual ~SmartbarWindowPresenterProtocol() = default;

    // The text typed so far, once typing has paused.
    virtual void search(const QString &text) = 0;
    virtual int numberOfRows() const = 0;
    // None for an index outside the rows.
    virtual std::optional<SmartbarRow> item(int index) const = 0;
    // Opens the issue of the row (-1: no row selected, nothing opens).
    virtual void openIssue(int index) = 0;
};

// The store's side: the issues whose key begins with the text (any case), by id; none
// when there is none or the fetch fails.
class SmartbarWindowLocalDataManagerInputProtocol
{
public:
    virtual ~SmartbarWindowLocalDataManagerInputProtocol() = default;

    virtual std::optional<QList<Issue *>> fetchIssues(const QString &keyPrefix, ManagedObjectContext &context) = 0;
};

// The server's side: the issue of a key. The answer comes on the main thread with the
// number of the search that asked.
class SmartbarWindowRemoteDataManagerInputProtocol
{
public:
    virtual ~SmartbarWindowRemoteDataManagerInputProtocol() = default;

    virtual void search(const QString &text, quint64 search) = 0;
};

class SmartbarWindowRemoteDataManagerOutputProtocol
{
public:
    virtual ~SmartbarWindowRemoteDataManagerOutputProtocol() = default;

    virtual void didFetch(const QByteArray &data, quint64 search) = 0;
    virtual void didFail(const ZuvoDataKitError &error, quint64 search) = 0;
};

class SmartbarWindowInteractorInputProtocol : public CoreDataStackService
{
public:
    virtual void search(const QString &text) = 0;
};

// The issues of one search, on the main context (possibly none); or its failure. Only the
// latest search reports.
class SmartbarWindowInteractorOutputProtocol
{
public:
    virtual ~SmartbarWindowInteractorOutputProtocol() = default;

    virtual void didFetch(const QList<Issue *> &issues) = 0;
    virtual void didFail(const ZuvoDataKitError &error) = 0;
};
