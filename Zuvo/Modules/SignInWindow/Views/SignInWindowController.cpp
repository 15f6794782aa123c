/*
 * Runs the sign-in window: it builds the window, shows one state at a time and stands between the
 * views and the presenter. Clicks and the Return key become presenter calls, and the presenter is
 * tested for null before each of them. A web request goes to the view's web page, whose events
 * come back through an observer and are passed on, with failures turned into readable text first.
 * The two forms hold separate address fields, so switching between them copies the address across
 * before the presenter is told.
 */
#include "Modules/SignInWindow/Views/SignInWindowController.h"

#include "Modules/SignInWindow/Views/BasicAuthenticationFormView.h"
#include "Modules/SignInWindow/Views/SignInWindowView.h"
#include "Modules/SignInWindow/Views/URLTextFieldContainerView.h"
#include "Modules/SignInWindow/Views/WebAuthenticationFormView.h"
#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"
#include "UI/ProgressIndicator.h"
#include "UI/RoundedButton.h"
#include "UI/RoundedSecureTextField.h"
#include "UI/RoundedTextField.h"
#include "UI/VerticallyCenteredTextField.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Chromium's code for a load that was cut short by another one (a redirect by script, a
// stop): no failure of the site.
constexpr int abortedLoadError = -3;

// Chromium's codes of the failures told apart below (its network error list).
namespace NetError {
// These are negative, so they cannot be mistaken for HTTP statuses, which arrive as positive
// numbers in a domain of their own.
constexpr int timedOut = -7;
constexpr int networkChanged = -21;
constexpr int nameNotResolved = -105;
constexpr int internetDisconnected = -106;
constexpr int sslProtocolError = -107;
constexpr int sslClientCertificateNeeded = -110;
constexpr int sslVersionOrCipherMismatch = -113;
constexpr int nameResolutionFailed = -137;
constexpr int invalidURL = -300;
constexpr int disallowedURLScheme = -301;
constexpr int unknownURLScheme = -302;
constexpr int tooManyRedirects = -310;
constexpr int unsafePort = -312;
} // namespace NetError

} // namespace

SignInWindowController::SignInWindowController(QObject *parent)
    : BaseWindowController(parent)
{ }

SignInWindowController::~SignInWindowController() = default;

// The size depends on the state alone. An error message adds room below the two forms: 126 for the
// web form (390 to 516) and 95 for the password form (550 to 645). The loading and web page sizes
// ignore it.
QSize SignInWindowController::windowSize(const SignInWindowState &state)
{
    const bool hasMessage = state.errorMessage().has_value();
    switch (state.kind()) {
    case SignInWindowState::Kind::webAuthentication:
        return QSize(377, hasMessage ? 516 : 390);
    case SignInWindowState::Kind::basicAuthentication:
        return QSize(377, hasMessage ? 645 : 550);
    case SignInWindowState::Kind::loading:
        return QSize(377, 416);
    case SignInWindowState::Kind::webPage:
        return QSize(567, 800);
    }
    // Reached only by a kind without a case above; the result is then an invalid QSize (-1 by -1),
    // so a new kind needs its size here.
    return {};
}

// The window has no parent, so it belongs to the caller; the root view belongs to the window once
// it is the central widget.
QMainWindow *SignInWindowController::makeWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("Windows.signInWindow"));
    //% "Sign In"
    window->setWindowTitle(
        DataKitStrings::localized(QT_TRID_NOOP("SignInWindowController_title"), "Sign In"));
    window->setAccessibleName(window->windowTitle());
    window->setCentralWidget(new SignInWindowView(window));
    return window;
}

// The presenter hears of the loaded view before the connections below are made, so signals the
// forms emit while it fills them in reach none of these slots.
void SignInWindowController::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    SignInWindowView *view = rootView();
    if (m_presenter)
        m_presenter->viewDidLoad();

    connect(view->backButton(), &QPushButton::clicked, this, &SignInWindowController::backAction);
    WebAuthenticationFormView *webForm = view->webAuthenticationFormView();
    connect(webForm->domainTextFieldContainerView()->urlTextField(), &QLineEdit::returnPressed, this,
        &SignInWindowController::loginAction);
    connect(webForm->loginButton(), &QPushButton::clicked, this, &SignInWindowController::loginAction);
    connect(webForm->alternativeSignInButton(), &QPushButton::clicked, this,
        &SignInWindowController::switchToBasicAuthAction);
    BasicAuthenticationFormView *basicForm = view->basicAuthenticationFormView();
    connect(basicForm->alternativeSignInButton(), &QPushButton::clicked, this,
        &SignInWindowController::switchToDefaultAuthAction);
    // In the password form only the last field signs in on Return; loginBasicAuthAction ignores
    // the key while something is still empty.
    connect(basicForm->passwordTextField(), &QLineEdit::returnPressed, this,
        &SignInWindowController::loginBasicAuthAction);
    connect(
        basicForm->loginButton(), &QPushButton::clicked, this, &SignInWindowController::loginBasicAuthAction);
    // textEdited is emitted for the user's typing but not for setText(), so code that fills in
    // this field has to call controlTextDidChange itself.
    connect(webForm->domainTextFieldContainerView()->urlTextField(), &QLineEdit::textEdited, this,
        &SignInWindowController::controlTextDidChange);
}

// MARK: - States

void SignInWindowController::show(const SignInWindowState &state)
{
    // Called for its effect, not its result: the window has to be there before rootView() is used
    // below.
    window();
    // The taller password form gets its room first; the other states change the elements
    // before the window shrinks around them.
    if (state.kind() == SignInWindowState::Kind::basicAuthentication)
        resizeWindow(windowSize(state));
    applyElements(state);
    if (state.kind() != SignInWindowState::Kind::basicAuthentication)
        resizeWindow(windowSize(state));
    // The layout comes last, when both the visible elements and the window size are those of the
    // new state.
    rootView()->layoutElements();
}

// Every element is set from the new state and none from the previous one, so states may follow
// each other in any order. Loading, for example, shows the logo, the back button and the running
// indicator, and hides both forms.
void SignInWindowController::applyElements(const SignInWindowState &state)
{
    using Kind = SignInWindowState::Kind;
    const Kind kind = state.kind();
    SignInWindowView *view = rootView();
    view->zuvoLogoImageView()->setVisible(kind != Kind::webPage);
    view->webAuthenticationFormView()->setVisible(kind == Kind::webAuthentication);
    view->basicAuthenticationFormView()->setVisible(kind == Kind::basicAuthentication);
    view->backButton()->setVisible(kind == Kind::loading || kind == Kind::webPage);
    // A state without a message clears the text left by an earlier one.
    view->errorMessageTextField()->setText(state.errorMessage().value_or(QString()));
    if (kind == Kind::loading)
        view->progressIndicator()->startAnimation();
    else
        view->progressIndicator()->stopAnimation();

    // The web view is kept only in the web page state; a change to any other state removes it. It
    // takes the keyboard focus only if it exists and the window is visible.
    if (kind == Kind::webPage) {
        view->showWebView();
        if (QWidget *webView = view->webView(); webView && window()->isVisible())
            webView->setFocus();
    } else {
        view->removeWebView();
    }
}

void SignInWindowController::resizeWindow(const QSize &size)
{
    // Fixed: the user cannot resize the window; its position stays.
    window()->setFixedSize(size);
}

// MARK: - Web view

void SignInWindowController::load(const URLRequest &request)
{
    window();
    SignInWebPage *page = rootView()->webPage();
    // Without a page the failure is reported from inside this call, before it returns. Code 0
    // matches no case in loadFailureText, and the internal domain falls to its default, so the
    // user reads the general "could not be loaded" text.
    if (!page) {
        if (m_presenter)
            m_presenter->webViewDidFailLoading(
                request.url, loadFailureText(SignInWebPage::ErrorDomain::InternalErrorDomain, 0));
        return;
    }
    // The observer has to be in place before the load starts, or the first events of the page
    // would be missed.
    connectWebView();
    page->load(request.url, request.httpMethod, request.allHTTPHeaderFields(), request.httpBody);
}

void SignInWindowController::connectWebView()
{
    if (m_webViewConnected)
        return;
    m_webViewConnected = true;
    SignInWebPage::Observer observer;
    // The callbacks capture this controller, so it is also their context: the page stops calling
    // them once it is destroyed.
    observer.context = this;
    observer.didStartLoading = [this](const QUrl &url) {
        if (m_presenter)
            m_presenter->webViewDidStartLoading(url);
    };
    observer.didFinishLoading = [this](const QUrl &url) {
        if (m_presenter)
            m_presenter->webViewDidFinishLoading(url);
    };
    // Failures take a detour through this class, since not each of them is one for the presenter.
    observer.didFailLoading = [this](const QUrl &url, SignInWebPage::ErrorDomain domain, int errorCode) {
        webViewDidFailLoading(url, domain, errorCode);
    };
    observer.willRequest = [this](const QUrl &url) {
        if (m_presenter)
            m_presenter->webViewWillRequest(url);
    };
    observer.didAddCookie = [this](const QNetworkCookie &cookie) {
        if (m_presenter)
            m_presenter->webViewDidReceiveCookie(cookie);
    };
    observer.didRemoveCookie = [this](const QNetworkCookie &cookie) {
        if (m_presenter)
            m_presenter->webViewDidRemoveCookie(cookie);
    };
    rootView()->webPage()->observe(observer);
}

// Sorts a reported failure into three outcomes: a 404 from the server goes on as a finished load,
// -3 is dropped without a word, and -105 goes on as a failure with the text for a site that was
// not found.
void SignInWindowController::webViewDidFailLoading(
    const QUrl &url, SignInWebPage::ErrorDomain domain, int errorCode)
{
    if (!m_presenter)
        return;
    // A page the server answered with an error status is still a page to show.
    if (domain == SignInWebPage::ErrorDomain::HttpStatusCodeDomain) {
        m_presenter->webViewDidFinishLoading(url);
        return;
    }
    // Nothing is told here; the load that cut this one short reports its own result.
    if (errorCode == abortedLoadError)
        return;
    m_presenter->webViewDidFailLoading(url, loadFailureText(domain, errorCode));
}

// Works in two steps. The code is looked at first, as it says more than the domain: it either
// picks a text outright or corrects the domain. The second switch then picks the text by domain.
// So -105 reported as a connection error still ends as "could not be found", while -7 ends as
// "could not be reached" whatever its domain was.
QString SignInWindowController::loadFailureText(SignInWebPage::ErrorDomain domain, int errorCode)
{
    using DataKitStrings::localized;
    switch (errorCode) {
    case NetError::nameNotResolved:
    case NetError::nameResolutionFailed:
        domain = SignInWebPage::ErrorDomain::DnsErrorDomain;
        break;
    case NetError::timedOut:
    case NetError::networkChanged:
        domain = SignInWebPage::ErrorDomain::ConnectionErrorDomain;
        break;
    case NetError::internetDisconnected:
        //% "This computer is not connected to the internet."
        return localized(QT_TRID_NOOP("SignInWindowController_loadFailed_offline"),
            "This computer is not connected to the internet.");
    case NetError::sslProtocolError:
    case NetError::sslClientCertificateNeeded:
    case NetError::sslVersionOrCipherMismatch:
        //% "A secure connection to the site could not be made."
        return localized(QT_TRID_NOOP("SignInWindowController_loadFailed_secureConnection"),
            "A secure connection to the site could not be made.");
    case NetError::unsafePort:
        //% "The address uses a port that web pages may not be opened on."
        return localized(QT_TRID_NOOP("SignInWindowController_loadFailed_unsafePort"),
            "The address uses a port that web pages may not be opened on.");
    case NetError::tooManyRedirects:
        //% "The site sent the page on to other addresses too many times."
        return localized(QT_TRID_NOOP("SignInWindowController_loadFailed_redirects"),
            "The site sent the page on to other addresses too many times.");
    case NetError::invalidURL:
    case NetError::disallowedURLScheme:
    case NetError::unknownURLScheme:
        //% "The address of the site is not valid."
        return localized(
            QT_TRID_NOOP("SignInWindowController_loadFailed_invalidAddress"), "The address of the site is not valid.");
    // An unlisted code keeps the domain it came with, which alone decides the text.
    default:
        break;
    }
    switch (domain) {
    case SignInWebPage::ErrorDomain::DnsErrorDomain:
        //% "The site could not be found. Check its address."
        return localized(QT_TRID_NOOP("SignInWindowController_loadFailed_notFound"),
            "The site could not be found. Check its address.");
    case SignInWebPage::ErrorDomain::CertificateErrorDomain:
        //% "The site's security certificate is not valid or not trusted, so its page was not opened."
        return localized(QT_TRID_NOOP("SignInWindowController_loadFailed_certificate"),
            "The site's security certificate is not valid or not trusted, so its page was not opened.");
    case SignInWebPage::ErrorDomain::ConnectionErrorDomain:
        //% "The site could not be reached. Check its address and your network connection."
        return localized(QT_TRID_NOOP("SignInWindowController_loadFailed_unreachable"),
            "The site could not be reached. Check its address and your network connection.");
    // Takes the domains without a text of their own, such as the internal and FTP ones.
    default:
        //% "The site's sign-in page could not be loaded."
        return localized(QT_TRID_NOOP("SignInWindowController_loadFailed_other"),
            "The site's sign-in page could not be loaded.");
    }
}

void SignInWindowController::stopLoadingWebView()
{
    // Without a loaded window or a web view there is nothing to stop, and the call does nothing.
    if (isWindowLoaded() && rootView()->hasWebView())
        rootView()->webPage()->stop();
}

void SignInWindowController::deleteWebViewCookies()
{
    if (isWindowLoaded() && rootView()->hasWebView())
        rootView()->webPage()->deleteAllCookies();
}

// MARK: - Sheets

void SignInWindowController::showAlert(
    const QString &title, const QString &message, std::function<void()> completion)
{
    AlertSheet::showAlert(window(), title, message, std::move(completion));
}

// The answer may come before this returns or long after: a hidden window gets false at once, as
// there is nobody to ask, and a visible one gets the answer when the box is closed.
void SignInWindowController::askToConfirm(const QString &title, const QString &message,
    const QString &confirmTitle, std::function<void(bool confirmed)> answer)
{
    QWidget *sheetParent = window();
    if (!sheetParent->isVisible()) {
        answer(false);
        return;
    }
    // A sheet still up is out of date (the "Stay signed in" notice of a page that then failed
    // to load, an earlier question): it is dismissed, so that this question is seen at once.
    const QList<QDialog *> sheets = sheetParent->findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
    // reject() emits finished at once, so an earlier question asked from here receives its false
    // before the new box is made.
    for (QDialog *sheet : sheets) {
        if (sheet->isVisible() && sheet->windowModality() == Qt::WindowModal)
            sheet->reject();
    }
    auto *box = new QMessageBox(sheetParent);
    box->setObjectName(QStringLiteral("SignInView.confirmationSheet"));
    // The box deletes itself after closing; nothing here keeps a pointer to it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setText(title);
    box->setInformativeText(message);
    box->setAccessibleName(title);
    QPushButton *confirm = box->addButton(confirmTitle, QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    // Cancel answers both Return and Escape, so confirming takes a deliberate choice of the other
    // button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // Only a click on the confirm button counts as yes. Escape, Cancel and a dismissal by a later
    // question all give false, which is why the clicked button is compared and the result code is
    // ignored.
    connect(box, &QMessageBox::finished, box,
        [box, confirm, answer = std::move(answer)](int) { answer(box->clickedButton() == confirm); });
    // open() does not wait for the user, unlike exec(), so the code after askToConfirm runs while
    // the question is still up.
    box->open();
}

// MARK: - Actions

void SignInWindowController::backAction()
{
    if (m_presenter)
        m_presenter->didTapBack();
}

void SignInWindowController::loginAction()
{
    URLTextFieldContainerView *field
        = rootView()->webAuthenticationFormView()->domainTextFieldContainerView();
    // The address goes on exactly as typed, neither trimmed nor checked here.
    if (m_presenter)
        m_presenter->didEnterDomain(rawValue(field->selectedProtocol()), field->urlTextField()->text());
}

void SignInWindowController::loginBasicAuthAction()
{
    BasicAuthenticationFormView *form = rootView()->basicAuthenticationFormView();
    URLTextFieldContainerView *field = form->domainTextFieldContainerView();
    const QString domain = field->urlTextField()->text();
    const QString username = form->usernameTextField()->text();
    const QString password = form->passwordTextField()->text();
    // All three fields must hold something, otherwise the attempt ends without a message. Nothing
    // is trimmed, so a single space counts as filled in and spaces in a password are kept.
    if (domain.isEmpty() || username.isEmpty() || password.isEmpty() || !m_presenter)
        return;
    m_presenter->signIn(rawValue(field->selectedProtocol()), domain, username, password);
}

// Copies the address and protocol from one form to the other and returns whether it did, so that
// the caller knows if the target changed.
bool SignInWindowController::carryAddress(const URLTextFieldContainerView *from, URLTextFieldContainerView *to)
{
    // A form left without an address leaves the other form's as it is.
    const QString address = from->urlTextField()->text();
    // Trimming serves this test only: "  " counts as no address, but " example.com" is carried
    // with its space.
    if (address.trimmed().isEmpty())
        return false;
    to->urlTextField()->setText(address);
    if (from->selectedProtocol() == WebProtocol::HTTP)
        to->didSelectHttp();
    else
        to->didSelectHttps();
    return true;
}

// The address is copied before the presenter is told, so the password form is already filled in
// when its state is shown. The result of carryAddress is not needed, as no button state here
// follows that form's address.
void SignInWindowController::switchToBasicAuthAction()
{
    SignInWindowView *view = rootView();
    carryAddress(view->webAuthenticationFormView()->domainTextFieldContainerView(),
        view->basicAuthenticationFormView()->domainTextFieldContainerView());
    if (m_presenter)
        m_presenter->didSelectBasicAuthentication();
}

// The way back. When nothing was carried, the web form keeps its earlier address, and its button
// already matches that.
void SignInWindowController::switchToDefaultAuthAction()
{
    SignInWindowView *view = rootView();
    URLTextFieldContainerView *field = view->webAuthenticationFormView()->domainTextFieldContainerView();
    // The sign-in button follows the address carried, as it does while the user types.
    if (carryAddress(view->basicAuthenticationFormView()->domainTextFieldContainerView(), field))
        controlTextDidChange(field->urlTextField()->text());
    if (m_presenter)
        m_presenter->didSelectWebAuthentication();
}

// Keeps the web form's button in step with its address: empty text disables it at half opacity,
// and a single character enables it at full opacity.
void SignInWindowController::controlTextDidChange(const QString &text)
{
    RoundedButton *button = rootView()->webAuthenticationFormView()->loginButton();
    button->setEnabled(!text.isEmpty());
    // The opacity effect is made on the first call and reused afterwards. The button owns it, and
    // setGraphicsEffect() would delete an effect of another kind that was there before.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(button);
        button->setGraphicsEffect(effect);
    }
    effect->setOpacity(text.isEmpty() ? 0.5 : 1.0);
}
