#pragma once

#include "Modules/PickStatusWindow/Views/PickStatusWindowViewDelegate.h"
#include "UI/WeakDelegate.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class Status;

// The content of the status picker: a title and one button per status below it, 32 high
// and 10 apart, 20 from the edges, on the off-white background. Its height follows what
// it holds: 20 + title + (10 + 32) per status + 20. Escape goes to the delegate.
class PickStatusWindowView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int margin = 20;
    static constexpr int buttonSpacing = 10;
    static constexpr int buttonHeight = 32;

    explicit PickStatusWindowView(QWidget *parent = nullptr);

    WeakDelegate<PickStatusWindowViewDelegate> delegate;

    QLabel *pickStatusTitleTextField() const { return m_pickStatusTitleTextField; }
    const QList<QPushButton *> &statusButtons() const { return m_statusButtons; }
    // One button per status, in order, titled with its name and tagged with its id.
    void addStatusButtons(const QList<Status *> &statuses);

    // The tag of a status button: its status's id.
    static qint64 tagOf(const QPushButton *button);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_pickStatusTitleTextField;
    QVBoxLayout *m_layout;
    QList<QPushButton *> m_statusButtons;
};
