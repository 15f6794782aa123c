#pragma once

#include "Modules/Sidebar/SidebarLocalDataManager.h"
#include "Modules/Sidebar/SidebarProtocols.h"
#include "Modules/Sidebar/SidebarRemoteDataManager.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Operations/ConcurrentOperation.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class Board;
class JiraAPIClient;
class Project;
class SidebarTreeNode;

// A fresh store of the application's model per test, with the sidebar's tree store on it.
class SidebarStoreTest : public ::testing::Test
{
protected:
    void SetUp() override;

    ManagedObjectContext &context() { return *m_container->viewContext(); }
    ManagedObjectContext *workerContext() { return m_container->backgroundContext(); }
    void save();
    // Lets queued blocks (the store's queued saves, the presenter's queued calls) run.
    static void settle();

    Project *makeProject(qint64 id, const QString &name, const QString &key = {});
    Board *makeBoard(
        qint64 id, const QString &name, const QString &locationKey = {}, const QString &filterQuery = {});
    // A folder under the parent, at the given order.
    SidebarTreeNode *makeFolder(const QString &name, SidebarTreeNode *parent, qint64 order);

    SidebarTreeNode *favorites();
    SidebarTreeNode *lists();
    SidebarTreeNode *projects();
    // The names of the node's children in shown order, and their orders.
    QStringList childNames(SidebarTreeNode *node);
    QList<qint64> childOrders(SidebarTreeNode *node);
    SidebarTreeNode *child(SidebarTreeNode *node, const QString &name);
    int count(const QString &entityName);

    std::shared_ptr<SidebarLocalDataManager> store;
    int saves = 0;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};

// Records what the sidebar tells its window.
class RecordingSidebarDelegate final : public SidebarPresenterDelegate
{
public:
    QStringList calls;
    int loaderCount = 0; // shows minus hides

    void setLoading(bool resetCounter) override;
    void hideLoading() override;
    void sidebarDidLoad() override { calls.append(QStringLiteral("didLoad")); }
    void sidebarDidSelectBoard(Board *board, bool isFavorite) override;
    void sidebarDidSelectProject(Project *project, bool isFavorite) override;
    void sidebarDidSelectIssueList(IssueList *issueList) override;
    void sidebarDidRequestNewIssueList() override { calls.append(QStringLiteral("newList")); }
    int count(const QString &call) const { return int(calls.count(call)); }
};

// The view controller as a test sees it: what the presenter asked of it.
class RecordingSidebarView final : public QObject, public SidebarViewControllerProtocol
{
    Q_OBJECT

public:
    SidebarTreeController *bound = nullptr;
    QList<QStringList> expanded; // the names of each expandItems call
    int reloads = 0;
    QList<ZuvoDataKitError> errors;
    QStringList alerts;
    QStringList questions;
    bool agree = true;

    void bindOutlineView(SidebarTreeController *treeController) override { bound = treeController; }
    void expandItems(const QList<QModelIndex> &items) override;
    void reloadData() override { ++reloads; }
    void handle(const ZuvoDataKitError &error) override { errors.append(error); }
    void showAlert(
        const QString &title, const QString &message, std::function<void()> completion = {}) override;
    void confirmDeletion(
        const QString &nodeName, SidebarNodeKind kind, std::function<void(bool)> answer) override;
};

// A fetch step that waits until the test answers it, as a real one waits for the server.
class ScriptedFetch final : public ConcurrentOperation
{
public:
    static std::shared_ptr<ScriptedFetch> create(
        SidebarSyncOperation step, SidebarRemoteDataManager::Completion completion);

    SidebarSyncOperation step() const { return m_step; }
    bool started() const { return m_started; }
    // Finishes on the main thread and reports, unless cancelled; with reportWhenCancelled
    // it reports all the same, as a step does whose report was already on its way.
    void answer(const SidebarSyncResult &result, bool reportWhenCancelled = false);

protected:
    void main() override;

private:
    ScriptedFetch(SidebarSyncOperation step, SidebarRemoteDataManager::Completion completion);
    SidebarSyncOperation m_step;
    SidebarRemoteDataManager::Completion m_completion;
    bool m_started = false;
};

// Makes ScriptedFetch steps and keeps them for the test.
class ScriptedSite
{
public:
    SidebarRemoteDataManager::OperationMaker maker();
    QList<std::shared_ptr<ScriptedFetch>> made;
    // The latest step of that kind.
    std::shared_ptr<ScriptedFetch> latest(SidebarSyncOperation step) const;
};

// A session that answers the board list and the project list with the bodies queued for
// them (the last one again once the queue is empty), and records each path asked for.
class SidebarSiteSession final : public URLSessionProtocol
{
public:
    QHash<QString, std::deque<QByteArray>> bodies; // by path
    QStringList paths;

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(
        const URLRequest &request, URLSessionCompletionHandler completionHandler) override;
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &request,
        const std::optional<QByteArray> &body, URLSessionCompletionHandler completionHandler) override;
};

// A client of a signed-in account of the type, over the session.
std::shared_ptr<JiraAPIClient> sidebarClient(
    std::optional<AccountType> type, std::shared_ptr<URLSessionProtocol> session);

ObjectId permanentId(ManagedObject *object);
