#pragma once

#include "Modules/MainView/MainViewProtocols.h"

#include <QMainWindow>

#include <memory>

class FetchedResultsModel;
class ManagedObjectContext;
class QSplitter;

// The program's window for now: what the local store holds (boards and projects),
// following the store as synchronisations save into it, and the central view, which shows
// and synchronises the board or project picked in the lists (Refresh: F5).
class MainWindow final : public QMainWindow, public MainViewPresenterDelegate
{
    Q_OBJECT

public:
    explicit MainWindow(ManagedObjectContext *mainContext, QWidget *parent = nullptr);

    void showMessage(const QString &message);
    // The central view beside the lists; the window keeps its presenter.
    void setMainView(std::shared_ptr<MainViewPresenterProtocol> presenter, QWidget *view);

    void showLoader(bool resetCounter) override;
    void hideLoader() override;
    void hideIssueDetail() override { }
    void viewModeDidUpdate(bool) override { }
    void openIssueWindow(Issue *, bool) override { }

private:
    void updateCounts();

    FetchedResultsModel *m_boards = nullptr;
    FetchedResultsModel *m_projects = nullptr;
    QSplitter *m_splitter = nullptr;
    std::shared_ptr<MainViewPresenterProtocol> m_mainView;
    // The presenter holds its delegate weakly; the window lives longer than the presenter.
    std::shared_ptr<MainViewPresenterDelegate> m_asDelegate;
    int m_loaderCount = 0;
};
