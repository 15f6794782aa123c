#pragma once

#include "FakeJiraClient.h"

#include "Model/Issue.h"
#include "Modules/IssueDetail/IssueDetailPresenter.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Services/ReachabilityProvider.h"
#include "Store/CoreDataStackController.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ManagedObjectContext;
class Project;
class Status;

// The view controller as a presenter test sees it: every call recorded by name.
class FakeIssueDetailViewController final : public IssueDetailViewControllerProtocol
{
public:
    QStringList calls;
    QList<ZuvoDataKitError> errors;
    std::optional<std::pair<bool, bool>> bottomBar;
    bool bannerHidden = true;
    bool visible = true;
    QString clipboard;
    QList<QUrl> opened;
    QList<std::pair<QString, IssueDetailCellType>> mentions;

    void handle(const ZuvoDataKitError &error) override { errors.append(error); }
    void reloadRows(const QList<IssueDetailCellType> &types) override { calls.append(name(u"reloadRows", types)); }
    void reloadAllRows() override { calls.append(QStringLiteral("reloadAllRows")); }
    void updateHeightOfRows(const QList<IssueDetailCellType> &types) override { calls.append(name(u"updateHeight", types)); }
    void resetPrototypeCells(const QList<IssueDetailCellType> &, bool) override { }
    void saveScrollPosition() override { calls.append(QStringLiteral("saveScroll")); }
    void restoreScrollPosition() override { calls.append(QStringLiteral("restoreScroll")); }
    bool isIssueDetailVisible() const override { return visible; }
    void setCommentSending(bool sending) override { calls.append(sending ? QStringLiteral("sending") : QStringLiteral("notSending")); }
    void insertMention(const QString &name, IssueDetailCellType type) override { mentions.append({ name, type }); }
    void closePopover() override { calls.append(QStringLiteral("closePopover")); }
    void setBottomBar(bool cancelEnabled, bool saveEnabled) override { bottomBar = std::pair(cancelEnabled, saveEnabled); }
    void setOutdatedBannerHidden(bool hidden) override { bannerHidden = hidden; }
    void copyToClipboard(const QString &text) override { clipboard = text; }
    void openURL(const QUrl &url) override { opened.append(url); }
    void showAssigneePicker() override { }
    void showAddWorklog() override { }
    void focusNewComment() override { }
    void showAddAttachmentPanel() override { }
    void showDeleteIssueAlert(const QString &text) override { calls.append(QStringLiteral("deleteAlert ") + text); }

    static QString name(QStringView call, const QList<IssueDetailCellType> &types);
};

class FakeIssueDetailDelegate final : public IssueDetailPresenterDelegate
{
public:
    int loaders = 0;
    QStringList calls;

    void openIssue(Issue *issue) override { calls.append(QStringLiteral("open ") + issue->key()); }
    void openIssueInNewWindow(Issue *issue) override { calls.append(QStringLiteral("window ") + issue->key()); }
    // As the window counts: a reset makes the showing its only one.
    void showLoader(bool reset) override { loaders = reset ? 1 : loaders + 1; }
    void hideLoader() override { --loaders; }
    void issueDidUpdate(Issue *issue) override { calls.append(QStringLiteral("updated ") + issue->key()); }
    void createSubtask(Issue *) override { calls.append(QStringLiteral("subtask")); }
    void cloneIssue(Issue *) override { calls.append(QStringLiteral("clone")); }
    void issueDidDelete(qint64 issueId, const QString &issueKey) override
    {
        calls.append(QStringLiteral("deleted %1 %2").arg(issueId).arg(issueKey));
    }
};

class FakeIssueDetailPickList final : public IssueDetailPickList
{
public:
    QList<IssueDetailUserRow> rows;
    std::optional<State> state;
    bool searchEnabled = true;

    QObject *viewController() const override { return nullptr; }
    void show(const QList<IssueDetailUserRow> &shown, const IssueField &) override
    {
        rows = shown;
        state = State::loaded;
    }
    void setState(State newState) override { state = newState; }
    void setSearchEnabled(bool enabled) override { searchEnabled = enabled; }
    void selectPrevious() override { }
    void selectNext() override { }
    void selectCurrentItem() override { }
    void selectRow(int) override { }
};

class SwitchableReachability final : public ReachabilityProvider
{
public:
    bool reachable = true;
    bool startMonitoring() override { return true; }
    void stopMonitoring() override { }
    NetworkConnection connection() const override { return reachable ? NetworkConnection::wifi : NetworkConnection::none; }
};

// An issue detail over a store of its own and the recording REST client, with fakes for
// the view controller, the delegate and the pick list.
class IssueDetailTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    ManagedObjectContext &main() const;
    // Lets go of a detail module and waits until it is gone, work on its way included,
    // so that nothing of it reaches the next test's store.
    static void letGo(std::shared_ptr<IssueDetailPresenter> &module);
    // An issue of project "ABC" (which has a sub-task type), in status "To Do" with the
    // transitions 11 → In Progress, 31 → Done, 41 → Testing; saved.
    Issue *makeIssue(const QString &key, qint64 id, const QString &summary = QStringLiteral("A summary"));
    // A search answer holding one issue of that key and id (the recorded issue otherwise).
    static QByteArray searchAnswer(const QString &key, qint64 id, const QString &summary = QStringLiteral("From the site"));
    // Runs the queued events until the condition holds or a second passed.
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 2000);
    QList<FakeJiraClient::Call> calls(const QString &name) const { return client->calls(name); }

    QTemporaryDir dir;
    std::unique_ptr<CoreDataStackController> stack;
    std::shared_ptr<FakeJiraClient> client;
    std::shared_ptr<SwitchableReachability> reachability;
    std::shared_ptr<FakeIssueDetailPickList> pickList;
    FakeIssueDetailViewController viewController;
    FakeIssueDetailDelegate delegate;
    std::shared_ptr<IssueDetailPresenter> presenter;
    Project *project = nullptr;
    Status *toDo = nullptr;
};
