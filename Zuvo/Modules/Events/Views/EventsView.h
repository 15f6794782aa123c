#pragma once

#include "UI/RootView.h"

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;

// The activity pane, 350 wide: a header band with the number of unread events and the
// button that marks them all read, over the list of events; a text says when there is no
// event yet.
class EventsView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 50;
    static constexpr int paneWidth = 350;

    explicit EventsView(QWidget *parent = nullptr);
    ~EventsView() override;

    QLabel *unreadTextField() const { return m_unreadTextField; }
    QPushButton *markAllReadButton() const { return m_markAllReadButton; }
    QListView *tableView() const { return m_tableView; }
    QLabel *emptyTextField() const { return m_emptyTextField; }

    // "3 unread": in the accent colour and semibold while there are any, and the button
    // usable only then.
    void setUnreadCount(qint64 count);
    void setEmpty(bool empty);

    void setupConstraints(QObject *viewController) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QLabel *m_unreadTextField;
    QPushButton *m_markAllReadButton;
    QListView *m_tableView;
    QLabel *m_emptyTextField;
    qint64 m_count = -1;
};
