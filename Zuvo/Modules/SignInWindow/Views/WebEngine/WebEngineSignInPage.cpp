/*
 * Runs the site's sign-in page in Qt WebEngine behind the SignInWebPage interface. The factory
 * makes a hidden view with its own profile; observe() then translates the engine's signals into
 * the observer's callbacks, and load() starts a request. Main frame addresses come from a request
 * interceptor, load results from the page, and cookies from the profile's store. Observers should
 * be attached before load(), as notices sent earlier are not repeated by this class.
 */
#include "Modules/SignInWindow/Views/WebEngine/WebEngineSignInPage.h"

#include <QWebEngineCookieStore>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// Tells each address the page's main frame asks for, redirects included, so that the
// presenter knows which origin the cookies that come next were set by.
class MainFrameRequests final : public QWebEngineUrlRequestInterceptor
{
public:
    // The parent is also the object whose thread runs the report, so it must not be null.
    MainFrameRequests(std::function<void(const QUrl &)> report, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_report(std::move(report))
    { }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Images, scripts and embedded frames pass through here as well and are not reported. No
        // request is changed or blocked.
        if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        const QUrl url = info.requestUrl();
        // Runs the report directly when already on the parent's thread and queues it otherwise.
        // The lambda holds copies of the callback and the address, so a queued report needs
        // neither this object nor the request info.
        QMetaObject::invokeMethod(parent(), [report = m_report, url] { report(url); }, Qt::AutoConnection);
    }

private:
    std::function<void(const QUrl &)> m_report;
};

SignInWebPage::ErrorDomain errorDomain(QWebEngineLoadingInfo::ErrorDomain domain)
{
    using Domain = SignInWebPage::ErrorDomain;
    // There is no default case, which lets a compiler warn about an enumerator that is not
    // handled. A value outside the list falls through to the internal error below.
    switch (domain) {
    case QWebEngineLoadingInfo::NoErrorDomain:
        return Domain::NoErrorDomain;
    case QWebEngineLoadingInfo::InternalErrorDomain:
        return Domain::InternalErrorDomain;
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return Domain::ConnectionErrorDomain;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return Domain::CertificateErrorDomain;
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return Domain::HttpErrorDomain;
    case QWebEngineLoadingInfo::FtpErrorDomain:
        return Domain::FtpErrorDomain;
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return Domain::DnsErrorDomain;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return Domain::HttpStatusCodeDomain;
    }
    return Domain::InternalErrorDomain;
}

// Owned by its view, which goes first among the parent's children that the page adds, so
// that the view and its engine page go before the profile they use.
class WebEngineSignInPage final : public QObject, public SignInWebPage
{
public:
    explicit WebEngineSignInPage(QWidget *parent)
    {
        m_view = new QWebEngineView(parent);
        // Makes this object a child of the view, so deleting the view deletes it too.
        setParent(m_view);
        m_view->hide();
        // No storage name: the profile keeps cookies and caches in memory only.
        m_profile = new QWebEngineProfile(parent);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // The engine page is a child of the view, not of the profile, so it is destroyed together
        // with the view.
        m_view->setPage(new QWebEnginePage(m_profile, m_view));
    }

    QWidget *view() const override { return m_view; }

    void observe(const Observer &observer) override
    {
        // The connections below end when this object is destroyed. Calling observe() again adds
        // connections beside the earlier ones, but a new interceptor replaces the old one.
        QObject *context = observer.context;
        QWebEnginePage *page = m_view->page();
        // The lambda keeps its own copy of the observer, since the reference passed in may not
        // outlast this call.
        connect(page, &QWebEnginePage::loadingChanged, context, [observer](const QWebEngineLoadingInfo &info) {
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                if (observer.didStartLoading)
                    observer.didStartLoading(info.url());
                return;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                if (observer.didFinishLoading)
                    observer.didFinishLoading(info.url());
                return;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                if (observer.didFailLoading)
                    observer.didFailLoading(info.url(), errorDomain(info.errorDomain()), info.errorCode());
                return;
            // A stopped load counts as neither success nor failure, so no callback runs.
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                return;
            }
        });
        // The page does not take ownership of the interceptor; the context, as its parent, deletes
        // it.
        if (observer.willRequest)
            page->setUrlRequestInterceptor(new MainFrameRequests(observer.willRequest, context));
        QWebEngineCookieStore *cookies = m_profile->cookieStore();
        // An empty std::function throws when it is called, so the signal is connected only if a
        // callback was given.
        if (observer.didAddCookie)
            connect(cookies, &QWebEngineCookieStore::cookieAdded, context, observer.didAddCookie);
        if (observer.didRemoveCookie)
            connect(cookies, &QWebEngineCookieStore::cookieRemoved, context, observer.didRemoveCookie);
    }

    void load(const QUrl &url, const QByteArray &method, const QList<QPair<QByteArray, QByteArray>> &headers,
        const std::optional<QByteArray> &body) override
    {
        // The comparison is exact: anything other than "POST", including "post", is sent as a GET.
        QWebEngineHttpRequest request(
            url, method == "POST" ? QWebEngineHttpRequest::Post : QWebEngineHttpRequest::Get);
        // Setting a field again replaces its value, so the last of several entries with the same
        // name wins.
        for (const auto &[field, value] : headers)
            request.setHeader(field, value);
        // Tests for presence, not length, so an empty body that was given is still set.
        if (body)
            request.setPostData(*body);
        m_view->load(request);
    }

    void stop() override { m_view->stop(); }
    // Clears the cookies of this page's own profile.
    void deleteAllCookies() override { m_profile->cookieStore()->deleteAllCookies(); }

private:
    QWebEngineView *m_view = nullptr;
    QWebEngineProfile *m_profile = nullptr;
};

} // namespace

SignInWebPage *WebEngineSignInPageFactory::makePage(QWidget *parent)
{
    // The caller must not delete the result: it belongs to its view, which is a child of the
    // parent, and is valid only as long as that view.
    return new WebEngineSignInPage(parent);
}
