#pragma once

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "IssueCollections/Views/IssueOutlineDataSource.h"

#include <QList>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>

class Issue;
class IssueOutlineModel;
class IssueOutlineView;
class QMenu;

// What the view controllers of the outlines of issues (the backlog, an issue list, the
// search results) do alike: rows painted anew as their images load and when a display
// option of the preferences changes, the selected issue handed on, the context menu and
// the rows it acts on, and the confirmation before issues are deleted. The object names
// of the menu and the confirmation begin with the controller's own.
class IssueOutlineViewController : public QWidget, public IssueOutlineDataSource
{
    Q_OBJECT

public:
    ~IssueOutlineViewController() override;

    virtual IssueOutlineView *outlineView() const = 0;
    void setImageLoader(IssueCardImageLoader *images);
    IssueCardImageLoader *imageLoader() const override { return m_images; }

    // The rows the context menu acts on: the selection when the clicked row is in it,
    // else the clicked row alone.
    QList<Issue *> clickedItems() const;
    void setClickedIndex(const QModelIndex &index) { m_clickedIndex = index; }
    QMenu *contextMenu();
    // The confirmation shown last, while it is up.
    QMessageBox *deleteConfirmation() const { return m_deleteConfirmation; }

protected:
    // `name` is the controller's object name.
    explicit IssueOutlineViewController(const QString &name, QWidget *parent = nullptr);

    // The outline shows the model's rows, and hands its selection to didSelectIssue.
    void bindOutline(IssueOutlineModel *model);
    // The context menu for the clicked row, emptied for the caller to fill.
    QMenu *contextMenuFor(const QModelIndex &clicked);
    // Asks before the issues are deleted; `confirmed` runs on yes.
    void showDeleteIssuesConfirmation(const QString &text, std::function<void()> confirmed);
    void clearSelection();

    virtual void didSelectIssue(Issue *issue) = 0;
    virtual void displayOptionsDidChange() = 0;

private:
    void selectionDidChange();
    // The accessible name (Qt::AccessibleTextRole) or description of a row.
    QString accessibleText(const QModelIndex &index, int role) const;

    QPointer<IssueCardImageLoader> m_images;
    QPointer<QMenu> m_contextMenu;
    QPointer<QMessageBox> m_deleteConfirmation;
    QPersistentModelIndex m_clickedIndex;
};
