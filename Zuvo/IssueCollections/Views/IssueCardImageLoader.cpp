/*
 * Loads each address at most once: m_images remembers every address asked for, with a null image
 * until one comes, and m_loading tells a running load from a failed one.
 */
#include "IssueCollections/Views/IssueCardImageLoader.h"

#include "UI/ImageLoader.h"

IssueCardImageLoader::IssueCardImageLoader(ImageLoader *loader, QObject *parent)
    : QObject(parent)
    , m_loader(loader)
{ }

void IssueCardImageLoader::request(const QUrl &url)
{
    if (!m_loader || url.isEmpty() || m_images.contains(url))
        return;
    // Entered before load(), so that an answer given at once is not overwritten.
    m_images.insert(url, QImage());
    m_loading.insert(url);
    m_loader->load(url, this, [this, url](const QImage &image) {
        m_loading.remove(url);
        if (image.isNull())
            return;
        m_images.insert(url, image);
        emit imageLoaded(url);
    });
}

QImage IssueCardImageLoader::image(const QUrl &url) const
{
    return m_images.value(url);
}

bool IssueCardImageLoader::isLoading(const QUrl &url) const
{
    return m_loading.contains(url);
}
