#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>

class AccountManagerService;
class URLSessionProtocol;

// Loads images over http and https through the session, signed like the REST client: the
// account's credentials go only to the account's own site, never to another host. Loaded
// images stay in a memory cache. Completions run on this object's thread, always after
// load() returned.
class ImageLoader : public QObject
{
    Q_OBJECT

public:
    ImageLoader(std::shared_ptr<URLSessionProtocol> session, std::shared_ptr<const AccountManagerService> accounts,
                QObject *parent = nullptr);

    // The image, or a null image when it cannot be had (refused address, failed answer,
    // data that is no image). Nothing runs once `context` is gone.
    void load(const QUrl &url, QObject *context, std::function<void(const QImage &)> done);
    // The cached image, or a null one.
    QImage cached(const QUrl &url) const;

    // Only http and https addresses are loaded.
    static bool isLoadable(const QUrl &url);

private:
    std::shared_ptr<URLSessionProtocol> m_session;
    std::shared_ptr<const AccountManagerService> m_accounts;
    QCache<QUrl, QImage> m_cache;
};
