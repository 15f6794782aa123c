/*
 * Declares the General tab's view, whose widgets are made in the constructor and handed out
 * through plain getters. The controller uses the three checkboxes to show the settings and to hear
 * of clicks, while the view itself knows nothing of either.
 */
#pragma once

#include "UI/RootView.h"

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;

// The General tab: time tracking, Markdown editing and automatic synchronisation.
class GeneralTabView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    explicit GeneralTabView(QWidget *parent = nullptr);

    void setupConstraints(QObject *viewController) override;

    QGridLayout *gridView() const { return m_gridView; }
    QLabel *enableTimeTrackingTitle() const { return m_enableTimeTrackingTitle; }
    QCheckBox *enableTimeTrackingButton() const { return m_enableTimeTrackingButton; }
    QLabel *enableMarkdownTitle() const { return m_enableMarkdownTitle; }
    QCheckBox *enableMarkdownButton() const { return m_enableMarkdownButton; }
    QLabel *enabledAutoSyncTitle() const { return m_enabledAutoSyncTitle; }
    QCheckBox *enableAutomaticSynchronsationButton() const { return m_enableAutomaticSynchronsationButton; }

private:
    // Owned by the view, as children or through its layout, and deleted with it.
    QGridLayout *m_gridView;
    QLabel *m_enableTimeTrackingTitle;
    QCheckBox *m_enableTimeTrackingButton;
    QLabel *m_enableMarkdownTitle;
    QCheckBox *m_enableMarkdownButton;
    QLabel *m_enabledAutoSyncTitle;
    QCheckBox *m_enableAutomaticSynchronsationButton;
};
