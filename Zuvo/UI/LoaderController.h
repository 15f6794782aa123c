#pragma once

#include <QObject>
#include <QPointer>

class GradiantLoaderView;
class LoaderView;

// Counts the outstanding requests to show a window's busy strip: the strip fades in at
// every show and out when as many hides have balanced them. It also keeps the strip steady
// while any window of the application resizes or enters or leaves full screen.
class LoaderController : public QObject
{
    Q_OBJECT

public:
    explicit LoaderController(QObject *parent = nullptr);
    ~LoaderController() override;

    // The strip, made on first use; its owner places it (and then owns it).
    LoaderView *view();

    // Adds one request (or, with resetCounter, makes it the only one) and fades in.
    void show(bool resetCounter = false);
    // Balances one request; at none left, fades out.
    void hide();
    qint64 showCounter() const { return m_showCounter; }

    void windowDidResize();
    void windowWillEnterFullScreen();
    void windowDidEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidExitFullScreen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GradiantLoaderView *gradient();

    QPointer<LoaderView> m_view;
    qint64 m_showCounter = 0;
};
