/*
 * Fetches the feed, compares its version with the running one and reports the result through
 * checkFinished. Both public checks meet in check(), which either fails at once on an unusable
 * address or sends a request whose answer goes to judge(). Both paths then pass through
 * finishLater() to finish(), which clears the state and emits. m_checking admits one check at a
 * time; m_requested remembers whether someone is waiting for it.
 */
#include "Services/SoftwareUpdater.h"

#include "NetworkKit/URLSessionProtocol.h"
#include "Services/SoftwareUpdaterDelegate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QVersionNumber>

namespace {

// A version is digits separated by dots, and nothing else ("1.4.2"; not "1.4-beta").
std::optional<QVersionNumber> readVersion(const QString &text)
{
    qsizetype suffixIndex = -1;
    const QVersionNumber version = QVersionNumber::fromString(text, &suffixIndex);
    // fromString() stops at the first character it cannot use and says where: "1.4-beta" reads as
    // 1.4 with index 3 out of 8 characters, so it is refused.
    if (version.isNull() || suffixIndex != text.size())
        return std::nullopt;
    return version;
}

} // namespace

SoftwareUpdater::SoftwareUpdater(SoftwareUpdaterDelegate *delegate, std::shared_ptr<URLSessionProtocol> session,
                                 QString currentVersion, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_session(std::move(session)), m_currentVersion(std::move(currentVersion))
{
}

SoftwareUpdater::~SoftwareUpdater() = default;

void SoftwareUpdater::checkForUpdates()
{
    check(true);
}

void SoftwareUpdater::checkForUpdatesInBackground()
{
    check(false);
}

void SoftwareUpdater::check(bool requested)
{
    if (m_checking) {
        // Joined with "or", so a background call never takes back a request the running check
        // already carries.
        m_requested = m_requested || requested;
        return;
    }
    m_checking = true;
    m_requested = requested;

    const std::optional<QString> address = m_delegate ? m_delegate->feedURLString() : std::nullopt;
    const QUrl url(address.value_or(QString()), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
        url.host().isEmpty()) {
        // The outcome starts as failed, so only the detail has to be filled in.
        UpdateCheckResult result;
        result.currentVersion = m_currentVersion;
        result.failureDetail = address.value_or(QString());
        finishLater(result);
        return;
    }

    URLRequest request(url);
    request.setValue(QByteArrayLiteral("application/json"), QByteArrayLiteral("Accept"));
    // An answer that comes after the updater is destroyed finds a null pointer here and is
    // dropped.
    QPointer<SoftwareUpdater> self(this);
    const QString current = m_currentVersion;
    auto task = m_session->dataTask(request, [self, current](const std::optional<QByteArray> &data,
                                                             const std::optional<URLResponse> &response,
                                                             const std::optional<URLError> &error) {
        if (self)
            self->finishLater(judge(data, response, error, current));
    });
    task->resume();
}

void SoftwareUpdater::finishLater(const UpdateCheckResult &result)
{
    QPointer<SoftwareUpdater> self(this);
    // Queued even when the address fails inside check() itself, so the caller gets control back
    // before checkFinished is emitted.
    QMetaObject::invokeMethod(
        this,
        [self, result] {
            if (self)
                self->finish(result);
        },
        Qt::QueuedConnection);
}

void SoftwareUpdater::finish(UpdateCheckResult result)
{
    // Read at the end, not at the start, so that a request made while the check ran still counts.
    // The state is cleared before the emit, which lets a slot start the next check.
    result.requested = m_requested;
    m_checking = false;
    m_requested = false;
    emit checkFinished(result);
}

UpdateCheckResult SoftwareUpdater::judge(const std::optional<QByteArray> &data,
                                         const std::optional<URLResponse> &response,
                                         const std::optional<URLError> &error, const QString &currentVersion)
{
    UpdateCheckResult result;
    result.currentVersion = currentVersion;
    if (error) {
        result.failureDetail = error->localizedDescription;
        return result;
    }
    // Answers that are not HTTP have no status to test and go straight to the parser.
    if (response && response->isHTTP && (response->statusCode < 200 || response->statusCode > 299)) {
        result.failureDetail = QStringLiteral("HTTP %1").arg(response->statusCode);
        return result;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data.value_or(QByteArray()), &parseError);
    // Reading before the error test does no harm: a failed parse gives an empty object, hence an
    // empty text that readVersion() refuses. A version written as a JSON number ends the same way.
    const QString available = document.object().value(QLatin1String("version")).toString();
    const std::optional<QVersionNumber> availableVersion = readVersion(available);
    const std::optional<QVersionNumber> current = readVersion(currentVersion);
    if (parseError.error != QJsonParseError::NoError || !document.isObject() || !availableVersion || !current) {
        result.failureDetail = QStringLiteral("unreadable feed");
        return result;
    }
    result.availableVersion = available;
    // Segments compare as numbers, so 1.10.0 is newer than 1.9.3; an older feed version counts as
    // up to date.
    result.outcome = *availableVersion > *current ? UpdateCheckResult::Outcome::newerVersionAvailable
                                                  : UpdateCheckResult::Outcome::upToDate;
    return result;
}
