#pragma once

#include "UI/RootView.h"
#include <QPointer>

#include <QWidget>

class BasicAuthenticationFormView;
class QLabel;
class QPushButton;
class ProgressIndicator;
class SignInWebPage;
class WebAuthenticationFormView;

// The content of the sign-in window: the logo, an error text under it, the two forms
// pinned to the bottom edge, a back button, a spinner, and the web view in which the site's
// own sign-in page is shown. It only builds and places these; the window controller shows,
// hides and fills them.
class SignInWindowView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    explicit SignInWindowView(QWidget *parent = nullptr);

    QLabel *zuvoLogoImageView() const { return m_zuvoLogoImageView; }
    // Plain text only: what a server says is shown as it is, never as markup.
    QLabel *errorMessageTextField() const { return m_errorMessageTextField; }
    WebAuthenticationFormView *webAuthenticationFormView() const { return m_webAuthenticationFormView; }
    BasicAuthenticationFormView *basicAuthenticationFormView() const { return m_basicAuthenticationFormView; }
    QPushButton *backButton() const { return m_backButton; }
    ProgressIndicator *progressIndicator() const { return m_progressIndicator; }

    // The site's page, made on first use with a profile of its own that keeps nothing on
    // disk (null when the web sign-in module cannot be loaded); a removed web view is only
    // hidden and goes on loading.
    SignInWebPage *webPage();
    QWidget *webView();
    bool hasWebView() const { return m_webPage != nullptr; }

    // Puts the web view under the back button, filling the rest of the view.
    void showWebView();
    void removeWebView();

    // Places the elements for the view's size; again after a change of the error text.
    void layoutElements();

    // RootView: the elements are placed from the start and on every resize; the colours
    // follow the palette (light or dark).
    void setupConstraints(QObject *viewController) override;
    void setupAppearance() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect webViewFrame() const;

    QLabel *m_zuvoLogoImageView = nullptr;
    QLabel *m_errorMessageTextField = nullptr;
    WebAuthenticationFormView *m_webAuthenticationFormView = nullptr;
    BasicAuthenticationFormView *m_basicAuthenticationFormView = nullptr;
    ProgressIndicator *m_progressIndicator = nullptr;
    QPushButton *m_backButton = nullptr;
    SignInWebPage *m_webPage = nullptr;
};
