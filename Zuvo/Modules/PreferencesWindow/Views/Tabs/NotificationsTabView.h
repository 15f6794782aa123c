/*
 * Declares the Notifications tab's view, a passive holder of one row of widgets. The controller
 * reaches the checkbox through its getter; the widgets are destroyed with the view, so the
 * pointers must not be kept longer.
 */
#pragma once

#include "UI/RootView.h"

#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;

// The Notifications tab: desktop notifications of new activity on or off.
class NotificationsTabView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    explicit NotificationsTabView(QWidget *parent = nullptr);

    void setupConstraints(QObject *viewController) override;

    QGridLayout *gridView() const { return m_gridView; }
    QLabel *notificationsEnabledTitle() const { return m_notificationsEnabledTitle; }
    QCheckBox *enableNotificationsButton() const { return m_enableNotificationsButton; }

private:
    QGridLayout *m_gridView;
    QLabel *m_notificationsEnabledTitle;
    QCheckBox *m_enableNotificationsButton;
};
