/*
 * Declares the Advanced tab's view, which builds its widgets and hands them out. Qt's parent chain
 * owns them, so callers must neither delete these pointers nor keep them beyond the view.
 */
#pragma once

#include "UI/RootView.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;

// The Advanced tab: emptying the application's cache folder.
class AdvancedTabView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    explicit AdvancedTabView(QWidget *parent = nullptr);

    void setupConstraints(QObject *viewController) override;

    QGridLayout *gridView() const { return m_gridView; }
    QLabel *clearCacheTitle() const { return m_clearCacheTitle; }
    QPushButton *clearCacheButton() const { return m_clearCacheButton; }

private:
    QGridLayout *m_gridView;
    QLabel *m_clearCacheTitle;
    QPushButton *m_clearCacheButton;
};
