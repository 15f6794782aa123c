/*
 * Builds an issue list module over a temporary store, with a recording object in place of its view
 * and a fake REST client in place of the network. A test first makes its issues, lists and quick
 * filters with the helpers, then calls makeModule, which wires presenter, interactor and data
 * managers together and saves the store. From then on it drives the presenter and reads what
 * reached the view from the recorder's fields. The client, presenter and view exist only after
 * makeModule.
 */
#pragma once

#include "../Backlog/BacklogTestSupport.h"
#include "../ModuleStoreTest.h"
#include "FakeJiraClient.h"

#include "Model/Account.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/QuickFilter.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Modules/IssueList/IssueListInteractor.h"
#include "Modules/IssueList/IssueListLocalDataManager.h"
#include "Modules/IssueList/IssueListPresenter.h"
#include "Modules/IssueList/IssueListRemoteDataManager.h"

#include <QStringList>

// The list's view as the presenter drives it.
class RecordingListView final : public QObject, public IssueListViewControllerProtocol
{
public:
    void bind(IssueOutlineModel *model) override { bound = model; }
    // Adds one entry for each reload, so the size of the list is the number of reloads. An entry
    // can be null, when the reload names no issue to select.
    void reloadData(Issue *selecting) override { reloads.append(selecting); }
    void showIssues(bool show) override { shows = show; }
    void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) override
    {
        confirmation = text;
        toDelete = issues;
    }
    void deselectAll() override { ++deselections; }
    void expandAllSections() override { ++expansions; }
    // Only the message is kept. The title is dropped, and the callback is neither stored nor run,
    // so nothing that waits for the alert to be closed will happen.
    void showAlert(const QString &, const QString &message, std::function<void()>) override { alerts.append(message); }
    // Errors land in the same list as alerts, in the order in which they come.
    void handle(const ZuvoDataKitError &error) override { alerts.append(error.description()); }

    IssueOutlineModel *bound = nullptr;
    QList<Issue *> reloads;
    // Empty until the presenter has said something, which lets a test tell "never told" from "told
    // to hide".
    std::optional<bool> shows;
    std::optional<QString> confirmation;
    QList<Issue *> toDelete;
    int deselections = 0;
    int expansions = 0;
    QStringList alerts;
};

// A store with two sprints, a few issues and a user, and a list module over it.
class IssueListStoreTest : public ModuleStoreTest
{
protected:
    void SetUp() override
    {
        // Without this check a failed base SetUp would still go on to the lines below, which need
        // the store.
        ASSERT_NO_FATAL_FAILURE(ModuleStoreTest::SetUp());
        me = user(u"me"_qs, u"Me Myself"_qs);
        other = user(u"ann"_qs, u"Ann Other"_qs);
        active = Sprint::create(5, main());
        active->setName(u"Sprint 5"_qs);
        active->setState(u"active"_qs);
        future = Sprint::create(7, main());
        future->setName(u"Sprint 7"_qs);
        future->setState(u"future"_qs);
        open = status(1, u"Open"_qs);
        done = status(2, u"Done"_qs);
    }

    void TearDown() override
    {
        // The fixture lets go of the presenter before deleting the view that it drives, and the
        // store goes after both. The view is still null in a test that made no module, and
        // deleting null does nothing.
        presenter.reset();
        delete view;
        ModuleStoreTest::TearDown();
    }

    User *user(const QString &name, const QString &display)
    {
        User *u = User::insertNew(main());
        u->setName(name);
        u->setDisplayName(display);
        return u;
    }

    Status *status(qint64 id, const QString &name)
    {
        Status *s = Status::create(id, main());
        s->setName(name);
        return s;
    }

    Issue *issue(qint64 id, const QString &key, Status *status, User *assignee, Sprint *sprint)
    {
        Issue *i = Issue::insertNew(main());
        i->setId(id);
        i->setKey(key);
        i->setSummary(u"Issue "_qs + key);
        i->setStatus(status);
        i->setAssignee(assignee);
        i->setSprint(sprint);
        // The key also serves as the rank. Compared as text, "A-10" comes before "A-2", so keys
        // with equally many digits are the ones that rank in number order.
        i->setLexoRank(key);
        return i;
    }

    IssueList *list(const QString &query)
    {
        return IssueList::create(u"A list"_qs, query, main());
    }

    QuickFilter *quickFilter(const QString &name, const QString &query)
    {
        QuickFilter *filter = QuickFilter::insertNew(main());
        // The name is the uuid as well, so two filters in one test need different names to be told
        // apart by uuid.
        filter->setUuid(name);
        filter->setName(name);
        filter->setQuery(query);
        return filter;
    }

    // The module, signed in as `signedIn` (none: nobody).
    void makeModule(User *signedIn)
    {
        client = std::make_shared<FakeJiraClient>();
        // With a null user the client is left without a stored account, which is the signed-out
        // case.
        if (signedIn) {
            Account *account = Account::insertNew(main());
            account->setUser(signedIn);
            client->setStoredAccount(account);
        }
        // Whatever string it is asked for, this function answers with an invalid QVariant, so the
        // presenter finds no stored value.
        presenter = std::make_shared<IssueListPresenter>([](const QString &) { return QVariant(); });
        auto interactor = std::make_shared<IssueListInteractor>();
        auto remote = std::make_shared<IssueListRemoteDataManager>(client);
        // The interactor sits in the middle: it reports up to the presenter and asks the local and
        // remote managers below. The remote manager hands its requests back to the interactor, so
        // that link has to be set too.
        interactor->setPresenter(presenter);
        interactor->setLocalDataManager(std::make_shared<IssueListLocalDataManager>());
        interactor->setRemoteDataManager(remote);
        remote->setRemoteRequestHandler(interactor);
        presenter->setInteractor(interactor);
        view = new RecordingListView;
        // The same object is passed twice because it is both the QObject and the view protocol.
        presenter->setViewController(view, view);
        presenter->setDelegate(delegate);
        m_interactor = interactor;
        // Requests find their objects again by their stored ids.
        ASSERT_TRUE(main().save().ok());
    }

    // "Section title[badge]: KEY KEY | ..." of what the list shows.
    QString sections() const;

    User *me = nullptr;
    User *other = nullptr;
    Sprint *active = nullptr;
    Sprint *future = nullptr;
    Status *open = nullptr;
    Status *done = nullptr;
    // Created by makeModule, so a test can set up answers on it only after that call.
    std::shared_ptr<FakeJiraClient> client;
    std::shared_ptr<IssueListPresenter> presenter;
    // The window's choices left to the list's own defaults.
    std::shared_ptr<BacklogTesting::FakeBacklogDelegate> delegate = [] {
        auto made = std::make_shared<BacklogTesting::FakeBacklogDelegate>();
        made->sort.reset();
        made->group.reset();
        return made;
    }();
    // Owned by the fixture: makeModule creates it and TearDown deletes it. Call makeModule once
    // per test, as a second call would overwrite this pointer.
    RecordingListView *view = nullptr;
    std::shared_ptr<IssueListInteractor> m_interactor;
};
