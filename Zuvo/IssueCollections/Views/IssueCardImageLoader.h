#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

class ImageLoader;

// The icons and avatars of a board's cards. Cards are painted, not made of image views,
// so a paint asks for the image of an address: the image when it has come, else nothing,
// and the address is loaded once; imageLoaded() names the address that came, so that the
// lists paint again the cards that show it. An address that gave no image is not asked
// for again.
class IssueCardImageLoader final : public QObject
{
    Q_OBJECT

public:
    // The loader whose images `receiver` hears of (`slot`, with the address that came)
    // becomes `next`, in place of `current`.
    template<class Receiver, class Slot>
    static void follow(QPointer<IssueCardImageLoader> &current, IssueCardImageLoader *next, Receiver *receiver, Slot slot)
    {
        if (current == next)
            return;
        if (current)
            QObject::disconnect(current, nullptr, receiver, nullptr);
        current = next;
        if (next)
            QObject::connect(next, &IssueCardImageLoader::imageLoaded, receiver, slot);
    }

    explicit IssueCardImageLoader(ImageLoader *loader, QObject *parent = nullptr);

    // Starts the load of an address not asked for yet.
    void request(const QUrl &url);
    // The image, or a null image while it loads or when it cannot be had.
    QImage image(const QUrl &url) const;
    bool isLoading(const QUrl &url) const;

signals:
    void imageLoaded(const QUrl &url);

private:
    QPointer<ImageLoader> m_loader;
    QHash<QUrl, QImage> m_images; // a null image: loading, or failed
    QSet<QUrl> m_loading;
};
