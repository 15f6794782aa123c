#pragma once

#include "Modules/NewIssueTableCell/NewIssueTableCellProtocols.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellView.h"

#include <QWidget>

#include <memory>

class NewIssueTableCellPresenter;

// The view part of the inline new-issue row: it hosts the field editors' views in its row
// view, passes the summary, the add and delete buttons to the presenter, and moves the
// keyboard from the summary to the first editor on Return, Escape or Tab.
class NewIssueTableCellViewController final : public QWidget, public NewIssueTableCellViewControllerProtocol
{
    Q_OBJECT

public:
    explicit NewIssueTableCellViewController(NewIssueTableCellView::Style style, QWidget *parent = nullptr);
    ~NewIssueTableCellViewController() override;

    void setPresenter(const std::weak_ptr<NewIssueTableCellPresenter> &presenter) { m_presenter = presenter; }
    NewIssueTableCellView *rootView() const { return m_view; }
    NewIssueTableCellView::Style viewStyle() const { return m_view->style(); }

    void setCustomFieldViews(const QList<QObject *> &editorViewControllers) override;
    void addCustomFieldView(QObject *editorViewController) override;
    void setSummaryText(const QString &text) override;
    void showProgress(bool show) override;
    void focusSummary() override;
    void handle(const ZuvoDataKitError &error) override;

    void didClickDeleteAction();
    void didClickAddAction();
    void textViewDidSubmit();

signals:
    void heightChanged();

protected:
    // The row is its module's: a view that shows it as an item's widget and lets go of it
    // (deleting it later, as item views do) leaves it hidden.
    bool event(QEvent *event) override;

private:
    std::weak_ptr<NewIssueTableCellPresenter> m_presenter;
    NewIssueTableCellView *m_view;
    bool m_settingText = false;
};
