#pragma once

#include <QMainWindow>

class FetchedResultsModel;
class ManagedObjectContext;

// The program's window for now: what the local store holds (boards and projects),
// following the store as synchronisations save into it.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(ManagedObjectContext *mainContext, QWidget *parent = nullptr);

    void showMessage(const QString &message);

private:
    void updateCounts();

    FetchedResultsModel *m_boards = nullptr;
    FetchedResultsModel *m_projects = nullptr;
};
