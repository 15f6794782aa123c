#pragma once

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "IssueCollections/Views/IssueOutlineDataSource.h"

#include <QList>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class Issue;
class IssueOutlineModel;
class IssueOutlinePresenter;
class IssueTableCellViewModel;
class IssueOutlineView;
class QMenu;

// What the view controllers of the outlines of issues (the backlog, an issue list, the
// search results) do alike: the rows, their headers, the selection and double clicks read
// from and handed to the screen's presenter as an IssueOutlinePresenter; rows painted anew
// as their images load and when a display option of the preferences changes; the context
// menu of an issue row (each screen fills it) and the rows it acts on; and the confirmation
// before issues are deleted. The object names of the menu and the confirmation begin with
// the controller's own.
class IssueOutlineViewController : public QWidget, public IssueOutlineDataSource
{
    Q_OBJECT

public:
    ~IssueOutlineViewController() override;

    virtual IssueOutlineView *outlineView() const = 0;
    // The screen's presenter, while it is there.
    virtual std::shared_ptr<IssueOutlinePresenter> outlinePresenter() const = 0;

    // IssueOutlineDataSource, from the presenter.
    RowKind rowKind(const QModelIndex &index) const override;
    std::shared_ptr<IssueTableCellViewModel> issueViewModel(const QModelIndex &index) const override;
    Group group(const QModelIndex &index) const override;
    // An issue row's menu; group rows and the inline new-issue row have none.
    QMenu *menu(const QModelIndex &index) override;
    void didDoubleClick(const QModelIndex &index) override;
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
    // Fills the context menu (emptied) for the clicked rows.
    virtual void menuNeedsUpdate(QMenu *menu) = 0;
    // Asks before the issues are deleted; `confirmed` runs on yes.
    void showDeleteIssuesConfirmation(const QString &text, std::function<void()> confirmed);
    void clearSelection();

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
