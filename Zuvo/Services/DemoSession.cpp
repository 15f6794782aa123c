#include "Services/DemoSession.h"

#include "Support/ZuvoLog.h"

DemoSession::DemoSession(URLSessionMock::ResponseTable responses, QString resourceFolder)
    : m_responses(std::move(responses))
    , m_resourceFolder(std::move(resourceFolder))
{ }

std::shared_ptr<DemoSession> DemoSession::fromEnvironment()
{
    const QByteArray variable = URLSessionMock::tag().toLocal8Bit();
    if (!qEnvironmentVariableIsSet(variable.constData()))
        return nullptr;
    QString problem;
    const auto mock = URLSessionMock::decode(qgetenv(variable.constData()), File::resourceFolder(), &problem);
    if (!mock) {
        // Someone meant to run the demo or a test against canned answers: say why it does not.
        qCWarning(zuvoLog).noquote() << "The environment variable" << URLSessionMock::tag()
                                     << "is set but cannot be read, so the real network is used:" << problem;
        return nullptr;
    }
    return std::make_shared<DemoSession>(mock->responses(), mock->resourceFolder());
}

std::shared_ptr<URLSessionMock> DemoSession::sessionFor(const URLRequest &request)
{
    const QString key = URLSessionMock::requestKey(request);
    const auto answers = m_responses.constFind(key);
    // Unknown keys and keys without any answer go to a double that has nothing for them,
    // so that they fail, and are logged, as the double fails them.
    if (answers == m_responses.cend() || answers->isEmpty())
        return std::make_shared<URLSessionMock>(URLSessionMock::ResponseTable(), m_resourceFolder);
    qsizetype index = 0;
    {
        QMutexLocker lock(&m_mutex);
        qsizetype &next = m_next[key];
        index = next % answers->size();
        next = index + 1;
    }
    // A double of this one answer gives it exactly as the double would; the lock is not
    // held while it answers, since the answer may lead straight to the next request.
    return std::make_shared<URLSessionMock>(
        URLSessionMock::ResponseTable { { key, { answers->at(index) } } }, m_resourceFolder);
}

std::shared_ptr<URLSessionDataTaskProtocol> DemoSession::dataTask(
    const URLRequest &request, URLSessionCompletionHandler completionHandler)
{
    return sessionFor(request)->dataTask(request, std::move(completionHandler));
}

std::shared_ptr<URLSessionDataTaskProtocol> DemoSession::uploadTask(
    const URLRequest &request, const std::optional<QByteArray> &body, URLSessionCompletionHandler completionHandler)
{
    return sessionFor(request)->uploadTask(request, body, std::move(completionHandler));
}

DataKitResult<QByteArray> DemoSession::createBodyWithParameters(
    const std::optional<QVariantMap> &, const QString &, const std::optional<QList<QUrl>> &, const QString &)
{
    // Nothing is sent, so no body is built.
    return QByteArray();
}
