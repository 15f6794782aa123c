#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// A borderless window above its parent window that shows one content widget, takes no
// focus (the field it serves keeps the keyboard), and clears and hides itself when it is
// dismissed. It hides while the application is inactive and comes back when it returns.
class AutoDismissableWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit AutoDismissableWindow(QWidget *parent = nullptr);
    // The content is not this window's: it survives when the window goes with its parent.
    ~AutoDismissableWindow() override;

    // The widget shown; the window does not own it. Replacing or clearing it hands the old
    // one back to no parent, hidden.
    QWidget *contentWidget() const { return m_content; }
    void setContentWidget(QWidget *content);

    // Above `window` (a window of the application), or free of any window.
    QWidget *parentWindow() const { return parentWidget(); }
    void attachTo(QWidget *window);
    void detach();

    // Clears the content and hides.
    void dismiss();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applicationStateChanged(Qt::ApplicationState state);

    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
    bool m_hiddenByDeactivation = false;
};
