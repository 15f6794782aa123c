#pragma once

#include "UI/LoaderView.h"
#include "UI/RootView.h"

#include <QPointer>
#include <QWidget>

class LoaderController;

// The content of every main window: the split view fills it, under the bar of the window's
// tabs when it has several, and the window's thin loader bar stays above everything else,
// along its top edge.
class MainWindowView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    explicit MainWindowView(QWidget *parent = nullptr);
    ~MainWindowView() override;

    // Fills the view with it.
    void setContent(QWidget *content);
    // Puts the bar of window tabs over the content; it leaves any view that had it.
    void setTabBar(QWidget *tabBar);
    // Places the controller's loader bar, 3 high, on top.
    void setLoader(LoaderController *loaderController);
    LoaderView *loaderView() const { return m_loaderView; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void placeLoader();

    QPointer<QWidget> m_content;
    QPointer<LoaderView> m_loaderView;
};
