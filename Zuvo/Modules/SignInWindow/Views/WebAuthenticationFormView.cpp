/*
 * Builds the site address form as a single column and styles it for the current palette. The
 * constructor makes the widgets through SignInFormStyle, stacks them in a vertical layout and ends
 * with setupAppearance(), which runs again when the palette changes. The form handles no clicks
 * itself; its controls are reached through the accessors.
 */
#include "Modules/SignInWindow/Views/WebAuthenticationFormView.h"

#include "Modules/SignInWindow/Views/SignInFormStyle.h"
#include "Modules/SignInWindow/Views/URLTextFieldContainerView.h"
#include "Support/DataKitStrings.h"
#include "UI/RoundedButton.h"
#include "UI/VerticallyCenteredTextField.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using DataKitStrings::localized;

WebAuthenticationFormView::WebAuthenticationFormView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SignInView.webAuthenticationForm"));

    //% "Your Jira site"
    m_labelTextField = SignInFormStyle::makeLabel(
        localized(QT_TRID_NOOP("WebAuthenticationFormView_jira_labelTextField"), "Your Jira site"), 12, this);

    m_domainTextFieldContainerView = new URLTextFieldContainerView(this);
    // With a fixed height the address field does not take part in sharing out spare height, which
    // is left to the stretch at the top.
    m_domainTextFieldContainerView->setFixedHeight(44);
    // The container is a shared widget, so the names of its inner controls are given here, by the
    // form that uses it.
    m_domainTextFieldContainerView->protocolButton()->setObjectName(
        QStringLiteral("SignInView.webAuthProtocolButton"));
    m_domainTextFieldContainerView->urlTextField()->setObjectName(
        QStringLiteral("SignInView.webAuthDomainTextField"));
    // The buddy is the inner text field, not the container, so that a mnemonic in the label, if
    // its text has one, moves the focus to where the user types.
    m_labelTextField->setBuddy(m_domainTextFieldContainerView->urlTextField());

    //% "Sign In"
    m_loginButton = SignInFormStyle::makeLoginButton(
        localized(QT_TRID_NOOP("WebAuthenticationFormView_jira_login"), "Sign In"), this);
    m_loginButton->setObjectName(QStringLiteral("SignInView.webAuthLoginButton"));

    //% "Works with Jira Cloud and Jira Server 7.0 or later."
    m_minimumVersionTextField
        = SignInFormStyle::makeLabel(localized(QT_TRID_NOOP("WebAuthenticationFormView_jira_requirement"),
                                         "Works with Jira Cloud and Jira Server 7.0 or later."),
            11, this);
    m_minimumVersionTextField->setAlignment(Qt::AlignCenter);

    //% "Sign in with a user name and password instead"
    m_alternativeSignInButton = SignInFormStyle::makeLinkButton(
        localized(QT_TRID_NOOP("WebAuthenticationFormView_alternative_signin"),
            "Sign in with a user name and password instead"),
        this);
    m_alternativeSignInButton->setObjectName(QStringLiteral("SignInView.alternativeSignInToBasicAuthButton"));

    // Built upward from the bottom edge: the extra height goes above the label.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 20);
    // Turns off the style's default gaps, so the distances are exactly those added by the
    // addSpacing() calls below.
    layout->setSpacing(0);
    // In a 200 high form the bottom margin, the three gaps and the address field use 20 + 35 + 44
    // = 99. The other widgets share the remaining 101, and the stretch takes what they leave.
    layout->addStretch(1);
    layout->addWidget(m_labelTextField, 0, Qt::AlignLeft);
    layout->addSpacing(5);
    // Added without an alignment, so it fills the width between the margins, 360 in a 400 wide
    // form. The widgets added with an alignment keep their own width.
    layout->addWidget(m_domainTextFieldContainerView);
    layout->addSpacing(10);
    layout->addWidget(m_loginButton);
    layout->addWidget(m_minimumVersionTextField, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(m_alternativeSignInButton, 0, Qt::AlignHCenter);
    // Comes last because it styles the child widgets through their pointers.
    setupAppearance();
}

void WebAuthenticationFormView::setupAppearance()
{
    SignInFormStyle::styleLabel(m_labelTextField, SignInFormStyle::Text::primary);
    SignInFormStyle::styleLabel(m_minimumVersionTextField, SignInFormStyle::Text::secondary);
    SignInFormStyle::styleLoginButton(m_loginButton);
    SignInFormStyle::styleLinkButton(m_alternativeSignInButton);
    // The container stores its border colour and does not derive it from the palette, so it has to
    // be handed the new one after each palette change.
    m_domainTextFieldContainerView->setBorderColor(SignInFormStyle::borderColor(palette()));
}

void WebAuthenticationFormView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setupAppearance();
}
