#pragma once

#include "Modules/CreateIssue/CreateIssueProtocols.h"
#include "Modules/CreateIssue/Views/CreateIssueFormCells.h"
#include "Modules/CreateIssue/Views/CreateIssueView.h"
#include "Modules/CreateIssue/Views/SmallAttachmentCollectionViewItem.h"

#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// The view part of the create-issue window: it shows the presenter's rows (the summary and
// description rows stay the same widgets, so typing goes on while the rows below change),
// the pending attachments, and carries out what the presenter asks: fit the window to the
// rows, move the focus, chain Tab through the rows, point at a missing field, show the
// mention list, insert a mention. Text edits, chosen and dropped files, deletions and the
// create button go to the presenter.
class CreateIssueViewController final : public QWidget,
                                        public CreateIssueViewControllerProtocol,
                                        public CreateIssueViewDelegate,
                                        public TextViewTableCellViewDelegate,
                                        public SmallAttachmentCollectionViewItemDelegate
{
    Q_OBJECT

public:
    explicit CreateIssueViewController(QWidget *parent = nullptr);
    ~CreateIssueViewController() override;

    void setPresenter(const std::weak_ptr<CreateIssuePresenterProtocol> &presenter) { m_presenter = presenter; }
    std::shared_ptr<CreateIssuePresenterProtocol> presenter() const { return m_presenter.lock(); }
    CreateIssueView *rootView() const { return m_view; }
    // Loads once (also when first shown): the form is filled from the draft.
    void loadViewIfNeeded();

    // The row widgets, in table order.
    QList<QWidget *> rowViews() const { return m_rows; }
    QList<SmallAttachmentCollectionViewItem *> attachmentItems() const { return m_items; }
    // The one popover of the missing-field hint and the mention list, while it is up.
    QFrame *popover() const { return m_popover; }
    bool isPopoverShown() const;
    // The widget of a row that takes the keyboard (a text view or a token field), if any.
    QWidget *keyView(int row) const;
    // The file chooser while it is open.
    QFileDialog *openPanel() const { return m_openPanel; }

    void addAttachmentAction();
    void createIssueAction();

    // CreateIssueViewControllerProtocol
    void setCreateButtonEnabled(bool enabled) override;
    void setCreateIssueButtonAvailable(bool available) override;
    void showMissingFields(const QList<int> &rows) override;
    void focusRow(int row) override;
    void resizeWindowToFitRows() override;
    void updateKeyViewLoop() override;
    void noteHeightOfRowsChanged(const QList<int> &rows) override;
    void insertMention(const QString &name, int row) override;
    void reloadRows() override;
    void reloadAttachments() override;
    void closeMentionList() override;
    void closeWindow() override;
    void showErrorThenClose(const ZuvoDataKitError &error) override;
    void showAlert(const QString &title, const QString &message, std::function<void()> completion = {}) override;
    void handle(const ZuvoDataKitError &error) override;

    // CreateIssueViewDelegate
    void didDropFiles(const QList<QUrl> &fileURLs) override;

    // TextViewTableCellViewDelegate
    void textViewTableCellDidChangeText(TextViewTableCellView *cell, const TextViewTableCellViewViewModel &viewModel) override;
    void textViewTableCellMentionQueryDidChange(
        TextViewTableCellView *cell, const QString &query, TextView *textView, const QRect &rect) override;
    void dismissMentionList() override;
    void selectPreviousMention() override;
    void selectNextMention() override;
    void confirmMentionSelection() override;
    bool isMentionListShown() const override;

    // SmallAttachmentCollectionViewItemDelegate
    void deleteAttachment(SmallAttachmentCollectionViewItem *item) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeRow(const CreateIssueCellType &cell, const CreateIssueCellViewModel &viewModel);
    void releaseRows();
    // The popover with this content, at the anchor's rect.
    void showPopover(QWidget *content, QWidget *anchor, const QRect &rect, bool below);
    QWidget *takePopoverContent();

    std::weak_ptr<CreateIssuePresenterProtocol> m_presenter;
    CreateIssueView *m_view;
    // The two text rows live as long as the window.
    TextViewTableCellView *m_summaryCell;
    TextViewTableCellView *m_descriptionCell;
    QList<QWidget *> m_rows;
    QList<SmallAttachmentCollectionViewItem *> m_items;
    QPointer<QFrame> m_popover;
    QPointer<QWidget> m_popoverContent;
    QPointer<QLabel> m_missingFieldLabel;
    QPointer<QFileDialog> m_openPanel;
    bool m_loaded = false;
    bool m_closing = false;
};
