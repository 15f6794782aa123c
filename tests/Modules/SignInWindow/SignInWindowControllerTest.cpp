/*
 * Drives the real sign-in window through its widgets and checks both directions: what it shows for
 * a state passed to show(), and what it tells its presenter when a user types, clicks or presses
 * Return. The fixture joins the controller to a recorder that turns calls into strings, so tests
 * compare text and order. The recorder does not answer: a click leaves an entry, and the test
 * itself then calls show() with the next state. A table of states covers sizes and visibility, and
 * the last test checks the wording of load errors without a window.
 */
#include "Modules/SignInWindow/Views/BasicAuthenticationFormView.h"
#include "Modules/SignInWindow/Views/SignInWindowController.h"
#include "Modules/SignInWindow/Views/SignInWindowView.h"
#include "Modules/SignInWindow/Views/URLTextFieldContainerView.h"
#include "Modules/SignInWindow/Views/WebAuthenticationFormView.h"
#include "SignInTestSupport.h"
#include "UI/AlertSheet.h"
#include "UI/ProgressIndicator.h"
#include "UI/RoundedButton.h"
#include "UI/RoundedSecureTextField.h"
#include "UI/RoundedTextField.h"
#include "UI/VerticallyCenteredTextField.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// The presenter as the window controller sees it: records what it was told.
class RecordingPresenter final : public SignInWindowPresenterProtocol
{
public:
    // Calls in the order they came, with the arguments joined by "|". Opening the window leaves
    // "viewDidLoad" at index 0, so tests skip it with mid(1) or note the size beforehand.
    QStringList calls;

    void viewDidLoad() override { calls.append(QStringLiteral("viewDidLoad")); }
    void didEnterDomain(const QString &webProtocol, const QString &domain) override
    {
        calls.append(QStringLiteral("didEnterDomain %1|%2").arg(webProtocol, domain));
    }
    void signIn(const QString &webProtocol, const QString &domain, const QString &username,
        const QString &password) override
    {
        calls.append(QStringLiteral("signIn %1|%2|%3|%4").arg(webProtocol, domain, username, password));
    }
    // The web view notices leave no entry, so page activity cannot shift what calls.last() or
    // calls.mid() returns.
    void webViewDidStartLoading(const QUrl &) override { }
    void webViewWillRequest(const QUrl &) override { }
    void webViewDidFinishLoading(const QUrl &) override { }
    void webViewDidFailLoading(const QUrl &, const QString &) override { }
    void webViewDidReceiveCookie(const QNetworkCookie &) override { }
    void webViewDidRemoveCookie(const QNetworkCookie &) override { }
    void didTapBack() override { calls.append(QStringLiteral("didTapBack")); }
    void didSelectBasicAuthentication() override { calls.append(QStringLiteral("basic")); }
    void didSelectWebAuthentication() override { calls.append(QStringLiteral("web")); }
};

class SignInWindowControllerTest : public ::testing::Test
{
protected:
    // The presenter goes in before the first show(), so that the call made on opening has a
    // recorder to land in.
    void SetUp() override
    {
        controller->setPresenter(presenter);
        controller->show(SignInWindowState::webAuthentication());
        controller->window()->show();
        // A fatal failure in SetUp() keeps the test body from running, so a machine that cannot
        // show a window reports that, and not a string of failed clicks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    }

    // These ask the controller again on each call, so a test holds no stale pointer unless it
    // stores one itself.
    SignInWindowView *view() { return controller->rootView(); }
    WebAuthenticationFormView *webForm() { return view()->webAuthenticationFormView(); }
    BasicAuthenticationFormView *basicForm() { return view()->basicAuthenticationFormView(); }

    // Members are destroyed in reverse order, so the controller goes first and its presenter is
    // still alive while the window is torn down.
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<SignInWindowController> controller = std::make_shared<SignInWindowController>();
};

// One row of the table: a state and the window expected for it.
struct StateCase
{
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters
    // and digits.
    const char *name;
    // Also supplies the expected text of the error label.
    SignInWindowState state;
    QSize size;
    // Rows fill these flags by position, so a flag added in the middle changes the meaning of the
    // later ones without a compile error. The web page row's "false, false, false, true, true,
    // false" reads as back button and web view, and nothing else.
    bool logo, webForm, basicForm, back, web, spinning;
};

// A message makes a form's window taller: 390 becomes 516 for the address form and 550 becomes 645
// for the password form. What counts is that a message is present, not that it has text, so the
// row with an empty QString also expects 516.
const StateCase stateCases[] = {
    { "AddressForm", SignInWindowState::webAuthentication(), { 377, 390 }, true, true, false, false, false,
        false },
    { "AddressFormWithMessage", SignInWindowState::webAuthentication(QStringLiteral("m")), { 377, 516 }, true,
        true, false, false, false, false },
    { "AddressFormWithEmptyMessage", SignInWindowState::webAuthentication(QString()), { 377, 516 }, true,
        true, false, false, false, false },
    { "PasswordForm", SignInWindowState::basicAuthentication(), { 377, 550 }, true, false, true, false, false,
        false },
    { "PasswordFormWithMessage", SignInWindowState::basicAuthentication(QStringLiteral("m")), { 377, 645 },
        true, false, true, false, false, false },
    { "Loading", SignInWindowState::loading(), { 377, 416 }, true, false, false, true, false, true },
    { "WebPage", SignInWindowState::webPage(), { 567, 800 }, false, false, false, true, true, false },
};

// SetUp() runs anew for each row, so a state is entered from the plain address form and rows
// cannot influence one another.
class StateTable : public SignInWindowControllerTest, public ::testing::WithParamInterface<StateCase>
{
};

} // namespace

// Compares the whole call list, so a second viewDidLoad or any other call made while opening fails
// too. Equal minimum and maximum sizes are what keep the user from resizing the window.
TEST_F(SignInWindowControllerTest, OpensOnTheAddressFormAtItsFixedSize)
{
    EXPECT_EQ(presenter->calls, QStringList { QStringLiteral("viewDidLoad") });
    QWidget *window = controller->window();
    EXPECT_EQ(window->objectName(), QStringLiteral("Windows.signInWindow"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sign In"));
    EXPECT_EQ(window->size(), QSize(377, 390));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

TEST_P(StateTable, ShowsItsElementsAtItsSize)
{
    const StateCase &row = GetParam();
    // Nothing waits between this call and the checks, so the controller must have finished its
    // layout when show() returns.
    controller->show(row.state);
    QWidget *window = controller->window();
    EXPECT_EQ(window->size(), row.size);
    EXPECT_EQ(window->minimumSize(), row.size);
    EXPECT_EQ(window->maximumSize(), row.size);
    // isVisible() is true only when the ancestors are shown as well, so these checks depend on
    // SetUp() having shown the window.
    EXPECT_EQ(view()->zuvoLogoImageView()->isVisible(), row.logo);
    EXPECT_EQ(webForm()->isVisible(), row.webForm);
    EXPECT_EQ(basicForm()->isVisible(), row.basicForm);
    EXPECT_EQ(view()->backButton()->isVisible(), row.back);
    // hasWebView() is asked first so that webView() is not called when there is none. Rows without
    // a web page accept both a missing and a hidden web view.
    EXPECT_EQ(view()->hasWebView() && view()->webView()->isVisible(), row.web);
    EXPECT_EQ(view()->progressIndicator()->isAnimating(), row.spinning);
    // A state without a message expects an empty label, so text left over from an earlier state
    // would be caught.
    EXPECT_EQ(view()->errorMessageTextField()->text(), row.state.errorMessage().value_or(QString()));

    // The forms keep to the bottom edge; the spinner to the middle of the address form.
    EXPECT_EQ(webForm()->geometry(), QRect(0, row.size.height() - 200, row.size.width(), 200));
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a 550 high window expects
    // 549.
    EXPECT_EQ(basicForm()->geometry().bottom(), row.size.height() - 1);
    // QRect::center() rounds down. A spinner of even height placed around y 290 in a 390 high
    // window reports 289, and adding 1 gives 290, which is 390 less half of the 200 high address
    // form.
    EXPECT_EQ(view()->progressIndicator()->geometry().center().y() + 1, row.size.height() - 100);
    if (row.web) {
        const QRect back = view()->backButton()->geometry();
        // bottom() + 1 is the first row below the button, and the 10 after it is the gap.
        EXPECT_EQ(view()->webView()->geometry().top(), back.bottom() + 1 + 10);
        EXPECT_EQ(view()->webView()->geometry().bottom(), row.size.height() - 1);
        // The back button lies above the web page and stays clickable.
        EXPECT_EQ(view()->childAt(back.center()), view()->backButton());
    }
}

// The generator appends the row's name, which gives tests such as
// SignInWindowController/StateTable.ShowsItsElementsAtItsSize/Loading that can be run one at a
// time.
INSTANTIATE_TEST_SUITE_P(SignInWindowController, StateTable, ::testing::ValuesIn(stateCases),
    [](const auto &info) { return std::string(info.param.name); });

// QLabel by default guesses whether its text is markup, so the format has to be set to plain for
// the tags to appear as characters and the link to stay dead.
TEST_F(SignInWindowControllerTest, ServerTextInTheErrorLabelIsPlainText)
{
    controller->show(SignInWindowState::webAuthentication(QStringLiteral("<b>Down</b> <a href='x'>now</a>")));
    QLabel *label = view()->errorMessageTextField();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("<b>Down</b> <a href='x'>now</a>"));
    EXPECT_FALSE(label->openExternalLinks());
    // At most 337 wide and four lines high, however long the text.
    controller->show(SignInWindowState::webAuthentication(QString(2000, u'x')));
    // The text is one unbroken run of 2000 letters, so wrapping at spaces cannot keep the label
    // narrow. The height limit is four line spacings plus one leading and 4 pixels of slack; with
    // a spacing of 16 and no leading that is 68.
    EXPECT_LE(label->width(), 337);
    EXPECT_LE(label->height(), label->fontMetrics().lineSpacing() * 4 + label->fontMetrics().leading() + 4);
}

TEST_F(SignInWindowControllerTest, TheAddressFormSendsItsProtocolAndTextAsTyped)
{
    URLTextFieldContainerView *field = webForm()->domainTextFieldContainerView();
    EXPECT_EQ(field->selectedProtocol(), WebProtocol::HTTPS);
    EXPECT_EQ(field->protocolButton()->text(), QStringLiteral("https://"));
    QTest::keyClicks(field->urlTextField(), QStringLiteral("https://jira.example.com "));
    // Entry 1 is http, as the button text confirms. Choosing it must leave the typed text alone,
    // even though that text begins with another scheme and ends in a space; tidying the address is
    // left to the presenter.
    field->protocolMenu()->actions().at(1)->trigger();
    EXPECT_EQ(field->protocolButton()->text(), QStringLiteral("http://"));
    EXPECT_EQ(field->urlTextField()->text(), QStringLiteral("https://jira.example.com "));

    QTest::mouseClick(webForm()->loginButton(), Qt::LeftButton);
    // The button and Return are two ways to the same call, so two equal entries are expected after
    // viewDidLoad.
    QTest::keyClick(field->urlTextField(), Qt::Key_Return);
    EXPECT_EQ(presenter->calls.mid(1),
        (QStringList { QStringLiteral("didEnterDomain http://|https://jira.example.com "),
            QStringLiteral("didEnterDomain http://|https://jira.example.com ") }));
}

// The button starts enabled although the field is empty; it is dimmed once an edit leaves the
// field empty.
TEST_F(SignInWindowControllerTest, EmptyingTheAddressDimsTheSignInButtonButReturnStillSends)
{
    URLTextFieldContainerView *field = webForm()->domainTextFieldContainerView();
    RoundedButton *button = webForm()->loginButton();
    EXPECT_TRUE(button->isEnabled());
    QTest::keyClick(field->urlTextField(), Qt::Key_A);
    QTest::keyClick(field->urlTextField(), Qt::Key_Backspace);
    EXPECT_FALSE(button->isEnabled());
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(button->graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.5);
    // Return does not depend on the button's state, so the empty address still reaches the
    // presenter, which is the one to refuse it with a message.
    QTest::keyClick(field->urlTextField(), Qt::Key_Return);
    EXPECT_EQ(presenter->calls.last(), QStringLiteral("didEnterDomain https://|"));
    QTest::keyClick(field->urlTextField(), Qt::Key_B);
    EXPECT_TRUE(button->isEnabled());
    // Reads through the pointer taken earlier. Setting a new graphics effect deletes the old one,
    // so the button has to keep this object and change its opacity.
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
}

TEST_F(SignInWindowControllerTest, ThePasswordFormSignsInOnlyWithAllThreeFields)
{
    // The click is merely reported. The form changes when show() is called with the new state.
    QTest::mouseClick(webForm()->alternativeSignInButton(), Qt::LeftButton);
    EXPECT_EQ(presenter->calls.last(), QStringLiteral("basic"));
    controller->show(SignInWindowState::basicAuthentication());

    BasicAuthenticationFormView *form = basicForm();
    QLineEdit *address = form->domainTextFieldContainerView()->urlTextField();
    // Counts from here, so the checks below do not depend on what opening and switching have
    // logged.
    const qsizetype before = presenter->calls.size();
    QTest::keyClicks(address, QStringLiteral("jira.example.com"));
    QTest::keyClicks(form->usernameTextField(), QStringLiteral("anna"));
    // The password is still empty, so neither the button nor Return may send anything.
    QTest::mouseClick(form->loginButton(), Qt::LeftButton);
    QTest::keyClick(form->passwordTextField(), Qt::Key_Return);
    EXPECT_EQ(presenter->calls.size(), before);

    // A single space counts as a password and is passed on untrimmed, which is why the expected
    // entries end in "anna| ".
    QTest::keyClicks(form->passwordTextField(), QStringLiteral(" "));
    // All three fields are filled now, yet Return in the address or user name field still sends
    // nothing; the password field and the button do.
    QTest::keyClick(address, Qt::Key_Return);
    QTest::keyClick(form->usernameTextField(), Qt::Key_Return);
    EXPECT_EQ(presenter->calls.size(), before);
    QTest::keyClick(form->passwordTextField(), Qt::Key_Return);
    QTest::mouseClick(form->loginButton(), Qt::LeftButton);
    EXPECT_EQ(presenter->calls.mid(before),
        (QStringList { QStringLiteral("signIn https://|jira.example.com|anna| "),
            QStringLiteral("signIn https://|jira.example.com|anna| ") }));
    EXPECT_EQ(form->passwordTextField()->echoMode(), QLineEdit::Password);

    // The two forms keep their own address and protocol.
    EXPECT_TRUE(webForm()->domainTextFieldContainerView()->urlTextField()->text().isEmpty());
    QTest::mouseClick(form->alternativeSignInButton(), Qt::LeftButton);
    EXPECT_EQ(presenter->calls.last(), QStringLiteral("web"));
}

// The address typed into one form is in the other after a switch, with its protocol; a form
// left empty takes nothing from the other.
TEST_F(SignInWindowControllerTest, SwitchingFormsKeepsTheTypedAddress)
{
    URLTextFieldContainerView *web = webForm()->domainTextFieldContainerView();
    URLTextFieldContainerView *basic = basicForm()->domainTextFieldContainerView();
    QTest::keyClicks(web->urlTextField(), QStringLiteral("jira.example.com"));
    web->protocolMenu()->actions().at(1)->trigger();
    // The address is checked after both the click and show(), so the test does not fix which of
    // the two carries it over.
    QTest::mouseClick(webForm()->alternativeSignInButton(), Qt::LeftButton);
    controller->show(SignInWindowState::basicAuthentication());
    EXPECT_EQ(basic->urlTextField()->text(), QStringLiteral("jira.example.com"));
    EXPECT_EQ(basic->selectedProtocol(), WebProtocol::HTTP);
    EXPECT_EQ(basic->protocolButton()->text(), QStringLiteral("http://"));
    QTest::keyClicks(basicForm()->usernameTextField(), QStringLiteral("anna"));
    QTest::keyClicks(basicForm()->passwordTextField(), QStringLiteral("secret"));
    QTest::keyClick(basicForm()->passwordTextField(), Qt::Key_Return);
    EXPECT_EQ(presenter->calls.last(), QStringLiteral("signIn http://|jira.example.com|anna|secret"));

    // Back on the address form, emptied there first: the password form's address comes back,
    // and the sign-in button is lit again.
    web->urlTextField()->clear();
    // Typing and erasing a letter empties the field the way a user would, which dims the button.
    // The ASSERT that follows makes sure the later check for a lit button starts from a dim one.
    QTest::keyClick(web->urlTextField(), Qt::Key_A);
    QTest::keyClick(web->urlTextField(), Qt::Key_Backspace);
    ASSERT_FALSE(webForm()->loginButton()->isEnabled());
    // Uses a different address and protocol from those typed earlier, so the checks cannot pass on
    // values the address form held before.
    basic->urlTextField()->setText(QStringLiteral("jira.example.org"));
    basic->didSelectHttps();
    QTest::mouseClick(basicForm()->alternativeSignInButton(), Qt::LeftButton);
    controller->show(SignInWindowState::webAuthentication());
    EXPECT_EQ(web->urlTextField()->text(), QStringLiteral("jira.example.org"));
    EXPECT_EQ(web->selectedProtocol(), WebProtocol::HTTPS);
    EXPECT_TRUE(webForm()->loginButton()->isEnabled());

    controller->show(SignInWindowState::basicAuthentication());
    // An empty address must not overwrite the other form's, so jira.example.org has to survive
    // this switch.
    basic->urlTextField()->clear();
    QTest::mouseClick(basicForm()->alternativeSignInButton(), Qt::LeftButton);
    EXPECT_EQ(web->urlTextField()->text(), QStringLiteral("jira.example.org")) << "an empty form carries nothing";
}

TEST_F(SignInWindowControllerTest, TheBackButtonGoesBack)
{
    // The loading state is used because the back button is hidden on both forms.
    controller->show(SignInWindowState::loading());
    QTest::mouseClick(view()->backButton(), Qt::LeftButton);
    EXPECT_EQ(presenter->calls.last(), QStringLiteral("didTapBack"));
}

// A question always reaches the user: a sheet still up (a notice, an earlier question) is
// dismissed for it, and every question is answered once.
TEST_F(SignInWindowControllerTest, AQuestionReplacesTheSheetStillUpAndEachIsAnsweredOnce)
{
    bool noticeDismissed = false;
    controller->showAlert(QStringLiteral("Stay signed in"), QStringLiteral("m"), [&] { noticeDismissed = true; });
    ASSERT_TRUE(AlertSheet::hasSheet(controller->window()));

    QList<bool> answers;
    // The answer callback refers to a local list, so both questions have to be answered before the
    // test ends: the first by being replaced, the second by the click on Send.
    const auto ask = [&] {
        controller->askToConfirm(QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("Send"),
            [&](bool confirmed) { answers.append(confirmed); });
    };
    // A dismissed sheet may remain a child of the window for a while, so the current one is told
    // apart by being visible.
    const auto visibleQuestion = [&]() -> QMessageBox * {
        for (auto *box : controller->window()->findChildren<QMessageBox *>(
                 QStringLiteral("SignInView.confirmationSheet"))) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    };
    ask();
    // Checked with no waiting, so the notice's callback must have run by the time askToConfirm()
    // returns.
    EXPECT_TRUE(noticeDismissed);
    QMessageBox *first = visibleQuestion();
    ASSERT_TRUE(first);
    EXPECT_TRUE(answers.isEmpty());

    ask();
    EXPECT_EQ(answers, QList<bool> { false }) << "the earlier question is answered no";
    QMessageBox *second = visibleQuestion();
    ASSERT_TRUE(second);
    // The first pointer is compared but not followed, since its sheet may be gone by now.
    EXPECT_NE(second, first);
    QPushButton *send = nullptr;
    // Looks for the button by its label, because that text is the caller's third argument to
    // askToConfirm().
    for (QAbstractButton *button : second->buttons()) {
        if (button->text() == QStringLiteral("Send"))
            send = qobject_cast<QPushButton *>(button);
    }
    ASSERT_TRUE(send);
    send->click();
    // The full list is compared, so a second answer to the replaced question would show up as an
    // extra entry.
    EXPECT_EQ(answers, (QList<bool> { false, true }));
}

// loadFailureText() is called on the class, so no window or fixture is needed.
TEST(SignInWindowControllerLoadFailure, TheEnginesErrorsReadAsPlainWords)
{
    using Domain = SignInWebPage::ErrorDomain;
    // Several codes may share a text: -105 and -800 both say the site could not be found. The last
    // row, -20, gets the general sentence that names no cause.
    const struct
    {
        Domain domain;
        int code;
        const char *text;
    } cases[] = {
        { Domain::ConnectionErrorDomain, -105, "The site could not be found. Check its address." },
        { Domain::DnsErrorDomain, -800, "The site could not be found. Check its address." },
        { Domain::ConnectionErrorDomain, -102,
            "The site could not be reached. Check its address and your network connection." },
        { Domain::InternalErrorDomain, -7,
            "The site could not be reached. Check its address and your network connection." },
        { Domain::ConnectionErrorDomain, -106, "This computer is not connected to the internet." },
        { Domain::ConnectionErrorDomain, -107, "A secure connection to the site could not be made." },
        { Domain::CertificateErrorDomain, -202,
            "The site's security certificate is not valid or not trusted, so its page was not opened." },
        { Domain::HttpErrorDomain, -312, "The address uses a port that web pages may not be opened on." },
        { Domain::HttpErrorDomain, -310, "The site sent the page on to other addresses too many times." },
        { Domain::HttpErrorDomain, -300, "The address of the site is not valid." },
        { Domain::InternalErrorDomain, -20, "The site's sign-in page could not be loaded." },
    };
    // The code is added to a failure message because rows with the same text could not be told
    // apart otherwise.
    for (const auto &row : cases) {
        EXPECT_EQ(SignInWindowController::loadFailureText(row.domain, row.code), QString::fromUtf8(row.text))
            << row.code;
    }
}
