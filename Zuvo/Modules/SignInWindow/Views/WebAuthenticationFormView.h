#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class RoundedButton;
class URLTextFieldContainerView;

// The first sign-in form: the site address with its protocol, the button that opens the
// site's own sign-in page, and a link to the user name and password form. 200 high; the
// sign-in view pins it to its bottom edge.
class WebAuthenticationFormView final : public QWidget
{
    Q_OBJECT

public:
    explicit WebAuthenticationFormView(QWidget *parent = nullptr);

    QLabel *labelTextField() const { return m_labelTextField; }
    URLTextFieldContainerView *domainTextFieldContainerView() const { return m_domainTextFieldContainerView; }
    RoundedButton *loginButton() const { return m_loginButton; }
    QLabel *minimumVersionTextField() const { return m_minimumVersionTextField; }
    QPushButton *alternativeSignInButton() const { return m_alternativeSignInButton; }

    QSize sizeHint() const override { return QSize(100, 200); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void setupAppearance();

    QLabel *m_labelTextField = nullptr;
    URLTextFieldContainerView *m_domainTextFieldContainerView = nullptr;
    RoundedButton *m_loginButton = nullptr;
    QLabel *m_minimumVersionTextField = nullptr;
    QPushButton *m_alternativeSignInButton = nullptr;
};
