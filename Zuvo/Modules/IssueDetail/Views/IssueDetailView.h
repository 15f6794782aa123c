#pragma once

#include "UI/RootView.h"
#include "UI/WeakDelegate.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QVariantAnimation;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// Hears of files dropped on the issue detail.
class IssueDetailViewDelegate
{
public:
    virtual ~IssueDetailViewDelegate() = default;

    // One call per file.
    virtual void didDropFiles(const QList<QUrl> &fileURLs) = 0;
};

// The issue detail's root view: the rows one under the other in a scroll area never
// narrower than 430, the bar of pending edits that slides in at the bottom (45 high), the
// banner that says the issue changed on the site meanwhile, and the drop target for files.
class IssueDetailView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    static constexpr int minimumContentWidth = 430;
    static constexpr int bottomBarHeight = 45;

    IssueDetailView();
    ~IssueDetailView() override;

    WeakDelegate<IssueDetailViewDelegate> delegate;

    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *contentView() const { return m_content; }
    QVBoxLayout *rowsLayout() const { return m_rows; }
    QWidget *bottomContainer() const { return m_bottomContainer; }
    QPushButton *cancelFieldsButton() const { return m_cancel; }
    QPushButton *saveFieldsButton() const { return m_save; }
    QLabel *outdatedViewTextField() const { return m_outdated; }
    bool isReceivingDrag() const { return m_isReceivingDrag; }
    // Whether the bar shows (or slides in).
    bool isBottomBarShown() const { return m_bottomBarShown; }

    void setBottomBar(bool cancelEnabled, bool saveEnabled);

    void setupConstraints(QObject *viewController) override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyAppearance();
    void placeBanner();

    QScrollArea *m_scrollView = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_bottomContainer = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_outdated = nullptr;
    QVariantAnimation *m_barAnimation = nullptr;
    bool m_isReceivingDrag = false;
    bool m_bottomBarShown = false;
};
