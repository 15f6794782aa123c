#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class RoundedButton;
class RoundedSecureTextField;
class RoundedTextField;
class URLTextFieldContainerView;

// The second sign-in form: the site address with its protocol, a user name and a password
// (or API token), the button that signs in with them, and a link back to the first form.
// 350 high; the sign-in view pins it to its bottom edge and shows it only in its state.
class BasicAuthenticationFormView final : public QWidget
{
    Q_OBJECT

public:
    explicit BasicAuthenticationFormView(QWidget *parent = nullptr);

    QLabel *domainLabelTextField() const { return m_domainLabelTextField; }
    URLTextFieldContainerView *domainTextFieldContainerView() const { return m_domainTextFieldContainerView; }
    QLabel *usernameLabelTextField() const { return m_usernameLabelTextField; }
    RoundedTextField *usernameTextField() const { return m_usernameTextField; }
    QLabel *passwordLabelTextField() const { return m_passwordLabelTextField; }
    RoundedSecureTextField *passwordTextField() const { return m_passwordTextField; }
    RoundedButton *loginButton() const { return m_loginButton; }
    QLabel *minimumVersionTextField() const { return m_minimumVersionTextField; }
    QPushButton *alternativeSignInButton() const { return m_alternativeSignInButton; }

    QSize sizeHint() const override { return QSize(100, 350); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void setupAppearance();

    QLabel *m_domainLabelTextField = nullptr;
    URLTextFieldContainerView *m_domainTextFieldContainerView = nullptr;
    QLabel *m_usernameLabelTextField = nullptr;
    RoundedTextField *m_usernameTextField = nullptr;
    QLabel *m_passwordLabelTextField = nullptr;
    RoundedSecureTextField *m_passwordTextField = nullptr;
    RoundedButton *m_loginButton = nullptr;
    QLabel *m_minimumVersionTextField = nullptr;
    QPushButton *m_alternativeSignInButton = nullptr;
};
