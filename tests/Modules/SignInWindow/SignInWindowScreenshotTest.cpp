// The sign-in window in each of its states, light and dark. With ZUVO_SCREENSHOTS_DIR set
// the pictures are saved there to be looked at; without it they are only rendered.
#include "Modules/SignInWindow/Views/BasicAuthenticationFormView.h"
#include "Modules/SignInWindow/Views/SignInWindowController.h"
#include "Modules/SignInWindow/Views/SignInWindowView.h"
#include "Modules/SignInWindow/Views/URLTextFieldContainerView.h"
#include "Modules/SignInWindow/Views/WebAuthenticationFormView.h"
#include "ScreenshotGallery.h"
#include "SignInTestSite.h"
#include "UI/RoundedSecureTextField.h"
#include "UI/RoundedTextField.h"
#include "UI/VerticallyCenteredTextField.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// The overrides are all empty, so whatever a view reports, be it a typed domain or a finished
// load, is dropped here. No answer from a presenter can move the window out of the state passed to
// show() while a picture is taken.
class SilentPresenter final : public SignInWindowPresenterProtocol
{
public:
    void viewDidLoad() override { }
    void didEnterDomain(const QString &, const QString &) override { }
    void signIn(const QString &, const QString &, const QString &, const QString &) override { }
    void webViewDidStartLoading(const QUrl &) override { }
    void webViewWillRequest(const QUrl &) override { }
    void webViewDidFinishLoading(const QUrl &) override { }
    void webViewDidFailLoading(const QUrl &, const QString &) override { }
    void webViewDidReceiveCookie(const QNetworkCookie &) override { }
    void webViewDidRemoveCookie(const QNetworkCookie &) override { }
    void didTapBack() override { }
    void didSelectBasicAuthentication() override { }
    void didSelectWebAuthentication() override { }
};

// The \n forces a second line and the sentence after it is long, so both error pages show a
// message of several lines, not a short one that would fit anywhere.
const QString longMessage = QStringLiteral("The server could not handle the request. Status: 503\nCheck the "
                                           "site address and your sign-in details, then "
                                           "try again.");

class SignInWindowScreenshots : public ::testing::Test
{
protected:
    // A window in the state; `fill` types into it first.
    ScreenshotGallery::Page page(const QString &name, const SignInWindowState &state,
        std::function<void(SignInWindowView *)> fill = {})
    {
        // Only the name and the size are worked out now. The window is made when the gallery calls
        // the lambda, which therefore holds copies of state and fill but a plain pointer to the
        // fixture, so a page must not outlive its test. The last member, settle, is left empty for
        // a test to set.
        return { name,
            [this, state, fill] {
                auto controller = std::make_shared<SignInWindowController>();
                controller->setPresenter(std::make_shared<SilentPresenter>());
                // The lambda hands back only a raw window pointer, and the local shared_ptr ends
                // with it. The list keeps the controller, and the window it runs, alive while the
                // gallery works.
                controllers.append(controller);
                controller->show(state);
                // A page without typing has an empty std::function, and calling that would throw.
                if (fill)
                    fill(controller->rootView());
                return controller->window();
            },
            SignInWindowController::windowSize(state), {} };
    }

    // Grows by one with each window built and is emptied only when the fixture goes, after the
    // test body.
    QList<std::shared_ptr<SignInWindowController>> controllers;
};

} // namespace

TEST_F(SignInWindowScreenshots, EveryState)
{
    const auto typeAddress = [](SignInWindowView *view) {
        view->webAuthenticationFormView()->domainTextFieldContainerView()->urlTextField()->setText(
            QStringLiteral("jira.example.com"));
    };
    const auto typeCredentials = [](SignInWindowView *view) {
        BasicAuthenticationFormView *form = view->basicAuthenticationFormView();
        form->domainTextFieldContainerView()->didSelectHttp();
        form->domainTextFieldContainerView()->urlTextField()->setText(QStringLiteral("jira.example.com"));
        form->usernameTextField()->setText(QStringLiteral("anna@example.com"));
        form->passwordTextField()->setText(QStringLiteral("secret"));
    };
    // Both forms appear empty, filled, and filled with an error, and the loading state makes the
    // seventh page. The web page state is left to the next test, as it needs a site to load from.
    const QList<ScreenshotGallery::Page> pages {
        page(QStringLiteral("signin-address"), SignInWindowState::webAuthentication()),
        page(QStringLiteral("signin-address-typed"), SignInWindowState::webAuthentication(), typeAddress),
        page(QStringLiteral("signin-address-error"), SignInWindowState::webAuthentication(longMessage),
            typeAddress),
        page(QStringLiteral("signin-password"), SignInWindowState::basicAuthentication()),
        page(QStringLiteral("signin-password-typed"), SignInWindowState::basicAuthentication(),
            typeCredentials),
        page(QStringLiteral("signin-password-error"), SignInWindowState::basicAuthentication(longMessage),
            typeCredentials),
        page(QStringLiteral("signin-loading"), SignInWindowState::loading()),
    };
    for (const auto &each : pages) {
        const QList<QImage> images = ScreenshotGallery::capture(each);
        // This has to stop the test, since first() and last() below must not be called on an empty
        // list.
        ASSERT_EQ(images.size(), 2);
        // The size is compared in logical pixels: on a screen with a ratio of 2, an image 800
        // pixels wide counts as 400, which is the unit of windowSize().
        EXPECT_EQ(images.first().deviceIndependentSize().toSize(), each.size) << qPrintable(each.name);
        EXPECT_NE(images.first(), images.last()) << qPrintable(each.name); // the dark one differs
    }
    // With a desktop's larger default font no text of a state is cut or out of the window.
    const ScreenshotGallery::LargerFont larger;
    // Each page is copied because its name and settle step change. The larger font is set up only
    // after the loop above, so the exact size check there ran without it.
    for (ScreenshotGallery::Page each : pages) {
        // The suffix keeps these pictures apart from the first set, as in
        // "signin-loading-larger-font".
        each.name += QStringLiteral("-larger-font");
        // The check sits in the settle step because there the built window is at hand as a widget,
        // not just as an image. EXPECT is needed: ASSERT returns nothing and would not compile in
        // a lambda that returns the window.
        each.settle = [name = each.name](QWidget *window) {
            const QStringList misfits = ScreenshotGallery::misfits(window);
            EXPECT_TRUE(misfits.isEmpty()) << qPrintable(name + QLatin1Char('\n') + misfits.join(u'\n'));
            return window;
        };
        ScreenshotGallery::capture(each);
    }
}

TEST_F(SignInWindowScreenshots, TheSitePage)
{
    SignInTestSite site;
    auto pageWithSite
        = page(QStringLiteral("signin-webpage"), SignInWindowState::webPage(), [&](SignInWindowView *view) {
              auto *webView = qobject_cast<QWebEngineView *>(view->webView());
              bool loaded = false;
              // Connected before load() so that the signal cannot be missed. Its success flag is
              // not read, so a failed load ends the wait too, and after 20 seconds the test goes
              // on regardless.
              QObject::connect(webView->page(), &QWebEnginePage::loadFinished, webView,
                  [&loaded](bool) { loaded = true; });
              webView->load(QUrl(QStringLiteral("http://%1/secure/").arg(site.hostAndPort())));
              (void)QTest::qWaitFor([&] { return loaded; }, 20000);
          });
    pageWithSite.settle = [](QWidget *window) {
        QTest::qWait(500); // the page paints after it has loaded
        return window;
    };
    const QList<QImage> images = ScreenshotGallery::capture(pageWithSite);
    // Only the number of pictures is checked here, not their size or whether light and dark
    // differ.
    ASSERT_EQ(images.size(), 2);
}
