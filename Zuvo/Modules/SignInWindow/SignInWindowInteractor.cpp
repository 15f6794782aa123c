/*
 * Passes sign-in requests down to the data managers and carries current-user answers up to the
 * presenter. Each answer arrives as raw bytes, becomes a User in the main context through
 * userFromAnswer(), and is noted with the local data manager so that a failed sign-in can delete
 * it again. Web and basic answers take separate paths, because the presenter returns to a
 * different form for each. The presenter is held weakly and locked per call, so an answer that
 * outlives it is dropped.
 */
#include "Modules/SignInWindow/SignInWindowInteractor.h"

#include "Model/User.h"

#include <QJsonDocument>
#include <QJsonObject>

void SignInWindowInteractor::setPresenter(std::weak_ptr<SignInWindowInteractorOutputProtocol> presenter)
{
    m_presenter = std::move(presenter);
}

void SignInWindowInteractor::setLocalDataManager(
    std::shared_ptr<SignInWindowLocalDataManagerInputProtocol> localDataManager)
{
    m_localDataManager = std::move(localDataManager);
}

void SignInWindowInteractor::setRemoteDataManager(
    std::shared_ptr<SignInWindowRemoteDataManagerInputProtocol> remoteDataManager)
{
    m_remoteDataManager = std::move(remoteDataManager);
}

void SignInWindowInteractor::fetchCurrentUser(const QString &webProtocol, const QString &domain)
{
    if (m_remoteDataManager)
        m_remoteDataManager->fetchCurrentUser(webProtocol, domain);
}

void SignInWindowInteractor::fetchCurrentUser(
    const QString &webProtocol, const QString &domain, const QString &username, const QString &password)
{
    if (m_remoteDataManager)
        m_remoteDataManager->fetchCurrentUser(webProtocol, domain, username, password);
}

void SignInWindowInteractor::cancelCurrentUserRequests()
{
    if (m_remoteDataManager)
        m_remoteDataManager->cancelCurrentUserRequests();
}

Account *SignInWindowInteractor::createAccount(User *user, const QString &webProtocol, const QString &domain,
    const QNetworkCookie &cookie, AccountType type)
{
    // A null result covers a missing manager as well as a failed creation; the presenter treats
    // both as an account error.
    return m_localDataManager ? m_localDataManager->createAccount(user, webProtocol, domain, cookie, type)
                              : nullptr;
}

Account *SignInWindowInteractor::createAccount(User *user, const QString &webProtocol, const QString &domain,
    const QString &username, const QString &password, AccountType type)
{
    return m_localDataManager
        ? m_localDataManager->createAccount(user, webProtocol, domain, username, password, type)
        : nullptr;
}

void SignInWindowInteractor::setCurrentAccount(Account *account)
{
    if (m_remoteDataManager)
        m_remoteDataManager->setCurrentAccount(account);
}

void SignInWindowInteractor::deleteCreatedObjects()
{
    if (m_localDataManager)
        m_localDataManager->deleteCreatedObjects();
}

void SignInWindowInteractor::keepCreatedObjects()
{
    if (m_localDataManager)
        m_localDataManager->keepCreatedObjects();
}

// Runs in three steps, each with its own error: parse the bytes, get the main context, build the
// user. A JSON array such as [] parses without error but still gives the serialization error,
// since only an object can describe a user.
DataKitResult<User *> SignInWindowInteractor::userFromAnswer(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return ZuvoDataKitError::serialization();
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return ZuvoDataKitError::coreData();
    auto user = User::createDetailed(document.object(), *context);
    if (!user)
        return user.error();
    // Noted before the presenter hears of the user, so that its clean-up finds the user even when
    // no account is ever made for it.
    if (m_localDataManager)
        m_localDataManager->noteCreatedUser(user.value());
    return user.value();
}

void SignInWindowInteractor::webCurrentUserReceived(const QByteArray &data, std::optional<AccountType> siteKind)
{
    // Checked before the answer is parsed: with no presenter left to finish or undo the sign-in,
    // no user is put into the context.
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    const DataKitResult<User *> user = userFromAnswer(data);
    if (user)
        presenter->webSignInSucceeded(user.value(), siteKind);
    else
        presenter->webSignInFailed(user.error());
}

void SignInWindowInteractor::webCurrentUserFailed(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->webSignInFailed(error);
}

void SignInWindowInteractor::basicCurrentUserReceived(const QByteArray &data, const QString &username,
    const QString &password, std::optional<AccountType> siteKind)
{
    // As for a web answer, no user is made without a presenter. The name and password are handed
    // on because the account is created from them.
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    const DataKitResult<User *> user = userFromAnswer(data);
    if (user)
        presenter->basicSignInSucceeded(user.value(), username, password, siteKind);
    else
        presenter->basicSignInFailed(user.error());
}

void SignInWindowInteractor::basicCurrentUserFailed(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->basicSignInFailed(error);
}
