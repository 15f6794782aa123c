#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>

// What every module window controller has, whatever its root view: the window, made on
// first use (makeWindow, then windowDidLoad), shown and closed through the controller. The
// window knows its controller (controllerOf), which is how the application tells main
// windows from issue windows. The controller deletes its window.
class AbstractWindowController : public QObject
{
    Q_OBJECT

public:
    explicit AbstractWindowController(QObject *parent = nullptr);
    ~AbstractWindowController() override;

    // Loads the window on first use; null when it cannot be made.
    QMainWindow *window();
    bool isWindowLoaded() const { return !m_window.isNull(); }

    // Shows the window, brings it to the front and makes it active.
    void showWindow();
    void close();

    // The controller of a window (or of the window of a widget), if it has one.
    static AbstractWindowController *controllerOf(const QWidget *widget);

protected:
    // Builds the window with its content view (the central widget); what a window's
    // interface file holds elsewhere.
    virtual QMainWindow *makeWindow() = 0;
    virtual void windowDidLoad() {}
    QMainWindow *windowIfLoaded() const { return m_window.data(); }

private:
    QPointer<QMainWindow> m_window;
    bool m_loading = false;
};
