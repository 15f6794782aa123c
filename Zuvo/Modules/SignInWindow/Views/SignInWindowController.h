#pragma once

#include "Modules/SignInWindow/SignInWindowProtocols.h"
#include "Modules/SignInWindow/Views/SignInWebPage.h"
#include "Modules/SignInWindow/Views/SignInWindowView.h"
#include "UI/BaseWindowController.h"

#include <QSize>

#include <memory>

class URLTextFieldContainerView;

// Owns the sign-in window: builds it on first use, connects the view's controls to the
// presenter, forwards the web view's load notices and cookies, and shows whatever state the
// presenter asks for, at that state's fixed window size. It decides nothing about the
// sign-in itself.
class SignInWindowController final : public BaseWindowController<SignInWindowView>,
                                     public SignInWindowControllerProtocol
{
    Q_OBJECT

public:
    explicit SignInWindowController(QObject *parent = nullptr);
    ~SignInWindowController() override;

    void setPresenter(std::shared_ptr<SignInWindowPresenterProtocol> presenter)
    {
        m_presenter = std::move(presenter);
    }
    const std::shared_ptr<SignInWindowPresenterProtocol> &presenter() const { return m_presenter; }

    // The window's size in a state.
    static QSize windowSize(const SignInWindowState &state);
    // What the user is told when the sign-in page does not load: plain words for the web
    // engine's error, never its own code ("net::ERR_NAME_NOT_RESOLVED").
    static QString loadFailureText(SignInWebPage::ErrorDomain domain, int errorCode);

    // SignInWindowControllerProtocol
    void show(const SignInWindowState &state) override;
    void load(const URLRequest &request) override;
    void stopLoadingWebView() override;
    void deleteWebViewCookies() override;
    void showAlert(
        const QString &title, const QString &message, std::function<void()> completion = {}) override;
    void askToConfirm(const QString &title, const QString &message, const QString &confirmTitle,
        std::function<void(bool confirmed)> answer) override;

protected:
    // The window ("Windows.signInWindow"), built on first use; its owner shows it on its own
    // or as a sheet (a window-modal child of a main window).
    QMainWindow *makeWindow() override;
    void windowDidLoad() override;

private:
    void connectWebView();
    void resizeWindow(const QSize &size);
    void applyElements(const SignInWindowState &state);

    void backAction();
    void loginAction();
    void loginBasicAuthAction();
    // The site address (and its protocol) typed into one form, into the other as the user
    // switches between them; false when there was none to carry.
    static bool carryAddress(const URLTextFieldContainerView *from, URLTextFieldContainerView *to);
    void switchToBasicAuthAction();
    void switchToDefaultAuthAction();
    void controlTextDidChange(const QString &text);
    void webViewDidFailLoading(const QUrl &url, SignInWebPage::ErrorDomain domain, int errorCode);

    std::shared_ptr<SignInWindowPresenterProtocol> m_presenter;
    bool m_webViewConnected = false;
};
