/*
 * Builds the form for signing in with a site address, a user name and a password, and colours it
 * for the current palette. The constructor makes the widgets, stacks them in one column and
 * finishes with setupAppearance; a later palette change runs that method again. Texts, sizes and
 * object names are set once, so a palette change leaves them as they are. The form checks no input
 * and connects no button itself.
 */
#include "Modules/SignInWindow/Views/BasicAuthenticationFormView.h"

#include "Modules/SignInWindow/Views/SignInFormStyle.h"
#include "Modules/SignInWindow/Views/URLTextFieldContainerView.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/RoundedButton.h"
#include "UI/RoundedSecureTextField.h"
#include "UI/RoundedTextField.h"
#include "UI/VerticallyCenteredTextField.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using DataKitStrings::localized;

BasicAuthenticationFormView::BasicAuthenticationFormView(QWidget *parent)
    : QWidget(parent)
{
    // The object names are fixed text, unlike the localized titles, so finding a widget by name
    // works in whatever language the form is shown.
    setObjectName(QStringLiteral("SignInView.basicAuthenticationForm"));

    //% "Your Jira site"
    m_domainLabelTextField = SignInFormStyle::makeLabel(
        localized(QT_TRID_NOOP("BasicAuthenticationFormView_jira_labelTextField"), "Your Jira site"), 12,
        this);

    m_domainTextFieldContainerView = new URLTextFieldContainerView(this);
    m_domainTextFieldContainerView->setFixedHeight(44);
    //% "jira.yourcompany.com"
    m_domainTextFieldContainerView->urlTextField()->setPlaceholderText(
        localized(QT_TRID_NOOP("BasicAuthenticationFormView_jira_domainTextField_placeholder"),
            "jira.yourcompany.com"));
    m_domainTextFieldContainerView->protocolButton()->setObjectName(
        QStringLiteral("SignInView.basicProtocolButton"));
    m_domainTextFieldContainerView->urlTextField()->setObjectName(
        QStringLiteral("SignInView.basicAuthDomainTextField"));
    // The buddy is the text field inside the container, not the container, so focus handed on by
    // the label lands where the address is typed.
    m_domainLabelTextField->setBuddy(m_domainTextFieldContainerView->urlTextField());

    //% "User name or email"
    const QString usernameTitle
        = localized(QT_TRID_NOOP("BasicAuthenticationFormView_jira_usernameTextField"), "User name or email");
    m_usernameLabelTextField = SignInFormStyle::makeLabel(usernameTitle, 12, this);
    m_usernameTextField = new RoundedTextField(this);
    m_usernameTextField->setObjectName(QStringLiteral("SignInView.basicAuthUsernameTextField"));
    // The same string names the field for assistive technology and fills the visible label, so the
    // two cannot drift apart in a translation.
    m_usernameTextField->setAccessibleName(usernameTitle);
    m_usernameTextField->setFixedHeight(45);
    m_usernameTextField->setFont(Appearance::systemFont(12));
    m_usernameTextField->setLeftPadding(5);
    m_usernameLabelTextField->setBuddy(m_usernameTextField);

    //% "Password or API token"
    const QString passwordTitle = localized(
        QT_TRID_NOOP("BasicAuthenticationFormView_jira_passwordTextField"), "Password or API token");
    m_passwordLabelTextField = SignInFormStyle::makeLabel(passwordTitle, 12, this);
    m_passwordTextField = new RoundedSecureTextField(this);
    m_passwordTextField->setObjectName(QStringLiteral("SignInView.basicAuthPasswordTextField"));
    m_passwordTextField->setAccessibleName(passwordTitle);
    m_passwordTextField->setFixedHeight(45);
    m_passwordTextField->setFont(Appearance::font(Appearance::FontFace::regular, 12));
    m_passwordLabelTextField->setBuddy(m_passwordTextField);

    //% "Sign In"
    m_loginButton = SignInFormStyle::makeLoginButton(
        localized(QT_TRID_NOOP("BasicAuthenticationFormView_jira_login"), "Sign In"), this);
    m_loginButton->setObjectName(QStringLiteral("SignInView.basicLoginButton"));

    //% "Jira Cloud takes your email and an API token; Jira Server 7.0 or later your user name and password."
    m_minimumVersionTextField = SignInFormStyle::makeLabel(
        localized(QT_TRID_NOOP("BasicAuthenticationFormView_jira_requirement"),
            "Jira Cloud takes your email and an API token; Jira Server 7.0 or later your user name and "
            "password."),
        11, this);
    // Without wrapping, this long sentence would stay on one line and force its full width on the
    // form as a minimum.
    m_minimumVersionTextField->setWordWrap(true);

    //% "Sign in on your site's own page instead"
    m_alternativeSignInButton = SignInFormStyle::makeLinkButton(
        localized(QT_TRID_NOOP("BasicAuthenticationFormView_alternative_signin"),
            "Sign in on your site's own page instead"),
        this);
    m_alternativeSignInButton->setObjectName(QStringLiteral("SignInView.alternativeSignInToWebAuthButton"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 0, 20, 20);
    // No automatic gaps: distances come only from the addSpacing calls. The user name block, for
    // example, is its label, 5, the field of 45, then 10 before the password label.
    layout->setSpacing(0);
    // The only stretch in the column stands at the top, so spare height gathers above the form and
    // its last button stays at the bottom margin of 20.
    layout->addStretch(1);
    // The alignment keeps the label at its own width; the fields, added without one, fill the row
    // between the side margins.
    layout->addWidget(m_domainLabelTextField, 0, Qt::AlignLeft);
    layout->addSpacing(5);
    layout->addWidget(m_domainTextFieldContainerView);
    layout->addSpacing(10);
    layout->addWidget(m_usernameLabelTextField, 0, Qt::AlignLeft);
    layout->addSpacing(5);
    layout->addWidget(m_usernameTextField);
    layout->addSpacing(10);
    layout->addWidget(m_passwordLabelTextField, 0, Qt::AlignLeft);
    layout->addSpacing(5);
    layout->addWidget(m_passwordTextField);
    layout->addSpacing(10);
    layout->addWidget(m_loginButton);
    layout->addWidget(m_minimumVersionTextField);
    layout->addSpacing(20);
    // Centred at its own width, so the clickable area does not span the whole row.
    layout->addWidget(m_alternativeSignInButton, 0, Qt::AlignHCenter);
    // Has to come last, because it hands the labels, fields and buttons made above to the styling
    // helpers.
    setupAppearance();
}

// Runs from the constructor and again after each palette change, so it must stay repeatable: it
// should create no widgets and add nothing to the layout.
void BasicAuthenticationFormView::setupAppearance()
{
    for (QLabel *label : { m_domainLabelTextField, m_usernameLabelTextField, m_passwordLabelTextField })
        SignInFormStyle::styleLabel(label, SignInFormStyle::Text::primary);
    SignInFormStyle::styleLabel(m_minimumVersionTextField, SignInFormStyle::Text::secondary);
    SignInFormStyle::styleLoginButton(m_loginButton);
    SignInFormStyle::styleLinkButton(m_alternativeSignInButton);
    SignInFormStyle::styleTextField(m_usernameTextField, 5);
    SignInFormStyle::styleTextField(m_passwordTextField, 5);
    // The colour is worked out from the form's palette at the moment of the call, so a new palette
    // reaches the border only when this runs again.
    m_domainTextFieldContainerView->setBorderColor(SignInFormStyle::borderColor(palette()));
}

void BasicAuthenticationFormView::changeEvent(QEvent *event)
{
    // The base class gets every change event, not just the one handled below, so its own reactions
    // to font, style or enabled changes keep working.
    QWidget::changeEvent(event);
    // A palette change that the restyling causes in a child is sent to that child, not to the
    // form, so it does not lead back here.
    if (event->type() == QEvent::PaletteChange)
        setupAppearance();
}
