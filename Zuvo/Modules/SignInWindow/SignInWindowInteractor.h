#pragma once

#include "Modules/SignInWindow/SignInWindowProtocols.h"
#include "Store/CoreDataStackService.h"

#include <memory>

// Between the sign-in presenter and its data managers: forwards the presenter's requests,
// and turns a current-user answer into a User of the main context.
class SignInWindowInteractor final : public SignInWindowInteractorInputProtocol,
                                     public SignInWindowRemoteDataManagerOutputProtocol,
                                     public CoreDataStackService
{
public:
    void setPresenter(std::weak_ptr<SignInWindowInteractorOutputProtocol> presenter);
    void setLocalDataManager(std::shared_ptr<SignInWindowLocalDataManagerInputProtocol> localDataManager);
    void setRemoteDataManager(std::shared_ptr<SignInWindowRemoteDataManagerInputProtocol> remoteDataManager);

    // SignInWindowInteractorInputProtocol
    void fetchCurrentUser(const QString &webProtocol, const QString &domain) override;
    void fetchCurrentUser(const QString &webProtocol, const QString &domain, const QString &username,
        const QString &password) override;
    void cancelCurrentUserRequests() override;
    Account *createAccount(User *user, const QString &webProtocol, const QString &domain,
        const QNetworkCookie &cookie, AccountType type) override;
    Account *createAccount(User *user, const QString &webProtocol, const QString &domain,
        const QString &username, const QString &password, AccountType type) override;
    void setCurrentAccount(Account *account) override;
    void deleteCreatedObjects() override;
    void keepCreatedObjects() override;

    // SignInWindowRemoteDataManagerOutputProtocol
    void webCurrentUserReceived(const QByteArray &data, std::optional<AccountType> siteKind) override;
    void webCurrentUserFailed(const ZuvoDataKitError &error) override;
    void basicCurrentUserReceived(const QByteArray &data, const QString &username, const QString &password,
        std::optional<AccountType> siteKind) override;
    void basicCurrentUserFailed(const ZuvoDataKitError &error) override;

private:
    // The user of a current-user answer, inserted into the main context (not saved), or
    // the error to report: `serialization` for anything but a JSON object.
    DataKitResult<User *> userFromAnswer(const QByteArray &data);

    std::weak_ptr<SignInWindowInteractorOutputProtocol> m_presenter;
    std::shared_ptr<SignInWindowLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<SignInWindowRemoteDataManagerInputProtocol> m_remoteDataManager;
};
