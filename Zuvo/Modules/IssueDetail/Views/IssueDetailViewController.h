#pragma once

#include "Modules/IssueDetail/IssueDetailProtocols.h"
#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Modules/IssueDetail/Views/IssueDetailView.h"
#include "UI/BaseViewController.h"

#include <QFrame>
#include <QHash>
#include <QSet>
#include <QMessageBox>
#include <QPointer>

#include <memory>
#include <optional>

class AttachmentDownloader;
class QDialog;
class ImageLoader;
class IssueCardImageLoader;
class IssueDetailPresenter;
class IssueDetailTableCellView;

// The issue detail's view controller: the rows of the presenter's kinds, one widget each,
// configured from its view models, and the one popover in which the pick lists and the
// work-log, estimate and pull-request modules show. The popover, the panels and sheets and
// the cells' answers are defined in IssueDetailViewControllerPopovers.cpp.
class IssueDetailViewController final : public BaseViewController<IssueDetailView>,
                                        public IssueDetailViewControllerProtocol,
                                        public IssueDetailViewDelegate,
                                        public IssueDetailCellDelegate
{
    Q_OBJECT
    Q_PROPERTY(QWidget *view READ view)

public:
    explicit IssueDetailViewController(QObject *parent = nullptr);
    ~IssueDetailViewController() override;

    void setPresenter(std::weak_ptr<IssueDetailPresenter> presenter) { m_presenter = std::move(presenter); }
    void setImageLoader(ImageLoader *loader, IssueCardImageLoader *cardImages);
    void setAttachmentDownloader(AttachmentDownloader *downloader) { m_downloader = downloader; }

    // The row widget of a kind, when it is shown.
    IssueDetailTableCellView *cell(IssueDetailCellType type) const;
    QList<IssueDetailCellType> shownTypes() const { return m_shownTypes; }
    QFrame *popover() const { return m_popover; }
    QMessageBox *deleteAlert() const { return m_deleteAlert; }
    // The open preview of an attachment, by its id.
    QDialog *preview(qint64 attachmentId) const { return m_previews.value(attachmentId); }

    // IssueDetailViewControllerProtocol
    void handle(const ZuvoDataKitError &error) override;
    void reloadRows(const QList<IssueDetailCellType> &types) override;
    void reloadAllRows() override;
    void updateHeightOfRows(const QList<IssueDetailCellType> &types) override;
    void resetPrototypeCells(const QList<IssueDetailCellType> &types, bool all) override;
    void saveScrollPosition() override;
    void restoreScrollPosition() override;
    bool isIssueDetailVisible() const override;
    void setCommentSending(bool isSending) override;
    void insertMention(const QString &name, IssueDetailCellType type) override;
    void closePopover() override;
    void setBottomBar(bool cancelEnabled, bool saveEnabled) override;
    void setOutdatedBannerHidden(bool hidden) override;
    void copyToClipboard(const QString &text) override;
    void openURL(const QUrl &url) override;
    void showAssigneePicker() override;
    void showAddWorklog() override;
    void focusNewComment() override;
    void showAddAttachmentPanel() override;
    void showDeleteIssueAlert(const QString &informativeText) override;

    // IssueDetailViewDelegate
    void didDropFiles(const QList<QUrl> &fileURLs) override;

    // IssueDetailCellDelegate
    void summaryDidChange(const QString &text) override;
    void summaryDidSubmit() override;
    void showAssigneePicker(QWidget *anchor) override;
    void showTransitions(QWidget *anchor) override;
    void showPullRequests(QWidget *anchor) override;
    void toggleWatch() override;
    void toggleFlag() override;
    void copyLink() override;
    void viewOnline() override;
    void openInNewWindow() override;
    void descriptionDidBeginEditing() override;
    void descriptionTextDidChange(const QString &text) override;
    void descriptionHeightDidChange() override;
    void saveDescription() override;
    void cancelDescriptionEditing() override;
    void showMentions(TextView *textView, const QString &query, const QRect &rect) override;
    void dismissMentionList() override;
    void selectPreviousMention() override;
    void selectNextMention() override;
    void confirmMentionSelection() override;
    bool isPopoverShown() const override;
    void commentsHeightDidChange() override;
    void addComment(const QString &text) override;
    void typedCommentDidChange(const QString &text) override;
    void openAttachment(const AttachmentTableCellViewModel &attachment) override;
    void showAddWorklog(QWidget *anchor) override;
    void showSetEstimate(QWidget *anchor) override;
    void showTimeTrackingHistory() override;
    void hideTimeTrackingHistory() override;
    void createSubtask() override;
    void openLinkedIssue(Issue *issue) override;
    void showAllFields() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<IssueDetailPresenter> presenter() const { return m_presenter.lock(); }
    IssueDetailTableCellView *makeCell(IssueDetailCellType type);
    void configure(IssueDetailTableCellView *cell);
    // Shows a module's view controller (or a widget) in the popover at the anchor;
    // `takesFocus` false keeps typing in the text that asked (the mention lists).
    void showInPopover(QObject *content, QWidget *anchor, const QRect &anchorRect, bool takesFocus);
    // One preview per attachment: an open one is brought forward.
    bool bringPreviewForward(qint64 attachmentId);
    void showPreview(qint64 attachmentId, const QString &path, const QString &title);
    void configureDeferredRows();
    // Lays out the rows' parts that come near the visible part, from a viewport above it
    // to two below (as a board's column measures its cards), or down to `contentY` and two
    // viewports below it when given. The rows below the comments keep their place on
    // screen when the comments above them change height.
    void layOutRowsNearView(std::optional<int> contentY = std::nullopt);
    void scheduleLayOutNearView();

    std::weak_ptr<IssueDetailPresenter> m_presenter;
    ImageLoader *m_imageLoader = nullptr;
    IssueCardImageLoader *m_cardImages = nullptr;
    AttachmentDownloader *m_downloader = nullptr;
    QHash<IssueDetailCellType, QPointer<IssueDetailTableCellView>> m_cells;
    QList<IssueDetailCellType> m_shownTypes;
    QPointer<QFrame> m_popover;
    QPointer<QWidget> m_popoverContent;
    QPointer<QMessageBox> m_deleteAlert;
    QHash<qint64, QPointer<QDialog>> m_previews;
    std::optional<int> m_scrollPosition;
    // The rows that take long to build (all comments, the field editors) are built once the
    // rest of the pane is on screen.
    QSet<IssueDetailCellType> m_deferred;
    bool m_awaitingPaint = false;
    bool m_layingOut = false;
    bool m_layOutScheduled = false;
};
