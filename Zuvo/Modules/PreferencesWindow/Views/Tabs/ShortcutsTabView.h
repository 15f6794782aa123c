/*
 * Declares the tab's widget and hands out its grid, titles and recorders through read-only
 * getters. The controller reaches the recorders this way to bind them to the settings.
 */
#pragma once

#include "UI/RootView.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class ShortcutRecorderView;

// The Shortcuts tab: the recorders of the two global shortcuts.
class ShortcutsTabView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    explicit ShortcutsTabView(QWidget *parent = nullptr);

    void setupConstraints(QObject *viewController) override;

    QGridLayout *gridView() const { return m_gridView; }
    QLabel *showNewIssueWindowTitle() const { return m_showNewIssueWindowTitle; }
    ShortcutRecorderView *newIssueShortcutView() const { return m_newIssueShortcutView; }
    QLabel *showSmartbarWindowTitle() const { return m_showSmartbarWindowTitle; }
    ShortcutRecorderView *smartbarShortcutView() const { return m_smartbarShortcutView; }

private:
    QGridLayout *m_gridView;
    QLabel *m_showNewIssueWindowTitle;
    // Made with this tab as its parent, so Qt deletes it with the tab and the plain pointer owns
    // nothing.
    ShortcutRecorderView *m_newIssueShortcutView;
    QLabel *m_showSmartbarWindowTitle;
    ShortcutRecorderView *m_smartbarShortcutView;
};
