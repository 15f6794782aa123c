#pragma once

#include "Modules/SignInWindow/SignInWindowProtocols.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

class QWebEngineLoadingInfo;
class SignInWindowView;

// Owns the sign-in window: builds it on first use, connects the view's controls to the
// presenter, forwards the web view's load notices and cookies, and shows whatever state the
// presenter asks for, at that state's fixed window size. It decides nothing about the
// sign-in itself.
class SignInWindowController final : public QObject, public SignInWindowControllerProtocol
{
    Q_OBJECT

public:
    SignInWindowController();
    ~SignInWindowController() override;

    void setPresenter(std::shared_ptr<SignInWindowPresenterProtocol> presenter)
    {
        m_presenter = std::move(presenter);
    }
    const std::shared_ptr<SignInWindowPresenterProtocol> &presenter() const { return m_presenter; }

    // The window ("Windows.signInWindow"), built on first use. Its owner shows it on its
    // own or as a sheet (a window-modal child of a main window).
    QWidget *window();
    bool isWindowLoaded() const { return m_window; }
    SignInWindowView *rootView();

    // The window's size in a state.
    static QSize windowSize(const SignInWindowState &state);

    // SignInWindowControllerProtocol
    void show(const SignInWindowState &state) override;
    void load(const URLRequest &request) override;
    void stopLoadingWebView() override;
    void deleteWebViewCookies() override;
    void showAlert(
        const QString &title, const QString &message, std::function<void()> completion = {}) override;
    void askToConfirm(const QString &title, const QString &message, const QString &confirmTitle,
        std::function<void(bool confirmed)> answer) override;

private:
    void windowDidLoad();
    void connectWebView();
    void resizeWindow(const QSize &size);
    void applyElements(const SignInWindowState &state);

    void backAction();
    void loginAction();
    void loginBasicAuthAction();
    void switchToBasicAuthAction();
    void switchToDefaultAuthAction();
    void controlTextDidChange(const QString &text);
    void webViewLoadingChanged(const QWebEngineLoadingInfo &info);

    std::shared_ptr<SignInWindowPresenterProtocol> m_presenter;
    QPointer<QWidget> m_window;
    SignInWindowView *m_view = nullptr;
    bool m_webViewConnected = false;
};
