#pragma once

#include "UI/RootView.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class ProgressIndicator;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// What the window's view reports to its controller.
class CreateIssueViewDelegate
{
public:
    virtual ~CreateIssueViewDelegate() = default;
    virtual void didDropFiles(const QList<QUrl> &fileURLs) = 0;
};

// The create-issue window's view: the form's rows in a scrolling column, a thin line, the
// strip of pending attachments with its add button on the left, and the create button with
// its spinner at the bottom right. Files dropped anywhere on it become attachments; while
// an accepted drag is over it, it is framed in the selection colour.
class CreateIssueView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    static constexpr int bottomBarHeight = 50;

    explicit CreateIssueView(QWidget *parent = nullptr);
    ~CreateIssueView() override;

    void setDelegate(CreateIssueViewDelegate *delegate) { m_delegate = delegate; }

    QScrollArea *scrollView() const { return m_scrollView; }
    // The rows stand in this widget's layout, top to bottom.
    QWidget *tableView() const { return m_tableView; }
    QVBoxLayout *tableLayout() const { return m_tableLayout; }
    QWidget *underlineView() const { return m_underlineView; }
    QToolButton *addAttachmentButton() const { return m_addAttachmentButton; }
    QScrollArea *horizontalScrollView() const { return m_horizontalScrollView; }
    QWidget *collectionView() const { return m_collectionView; }
    QHBoxLayout *collectionLayout() const { return m_collectionLayout; }
    QPushButton *createIssueButton() const { return m_createIssueButton; }
    ProgressIndicator *progressIndicator() const { return m_progressIndicator; }
    bool isReceivingDrag() const { return m_isReceivingDrag; }
    QWidget *dropTargetShapeLayer() const { return m_dropTargetShapeLayer; }

    void setupConstraints(QObject *viewController) override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyPalette();
    void setReceivingDrag(bool receiving);

    CreateIssueViewDelegate *m_delegate = nullptr;
    bool m_isReceivingDrag = false;
    QScrollArea *m_scrollView;
    QWidget *m_tableView;
    QVBoxLayout *m_tableLayout;
    QWidget *m_underlineView;
    QToolButton *m_addAttachmentButton;
    QScrollArea *m_horizontalScrollView;
    QWidget *m_collectionView;
    QHBoxLayout *m_collectionLayout;
    QPushButton *m_createIssueButton;
    ProgressIndicator *m_progressIndicator;
    QWidget *m_dropTargetShapeLayer;
};
