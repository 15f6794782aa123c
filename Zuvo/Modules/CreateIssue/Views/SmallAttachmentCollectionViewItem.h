#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QToolButton;
class SmallAttachmentCollectionViewItem;

class SmallAttachmentCollectionViewItemDelegate
{
public:
    virtual ~SmallAttachmentCollectionViewItemDelegate() = default;
    virtual void deleteAttachment(SmallAttachmentCollectionViewItem *item) = 0;
};

// One pending attachment of the create-issue window: a 35 point thumbnail (the picture of an
// image file, the icon of its type for any other) with a delete button over its top right
// corner. Pictures are read and scaled off the main thread.
class SmallAttachmentCollectionViewItem final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize itemSize { 45, 40 };
    static constexpr QSize thumbnailSize { 35, 35 };

    explicit SmallAttachmentCollectionViewItem(QWidget *parent = nullptr);
    ~SmallAttachmentCollectionViewItem() override;

    void setDelegate(SmallAttachmentCollectionViewItemDelegate *delegate) { m_delegate = delegate; }
    void configure(const std::optional<QUrl> &url);
    const std::optional<QUrl> &url() const { return m_url; }
    QLabel *attachmentImageView() const { return m_attachmentImageView; }
    QToolButton *deleteAttachmentButton() const { return m_deleteAttachmentButton; }
    // Whether the thumbnail has come (for an image file).
    bool hasThumbnail() const { return m_hasThumbnail; }

    QSize sizeHint() const override { return itemSize; }

signals:
    void thumbnailLoaded();

private:
    void deleteAttachmentAction();
    void showThumbnail(const QImage &image, quint64 request);

    QLabel *m_attachmentImageView;
    QToolButton *m_deleteAttachmentButton;
    SmallAttachmentCollectionViewItemDelegate *m_delegate = nullptr;
    std::optional<QUrl> m_url;
    quint64 m_request = 0;
    bool m_hasThumbnail = false;
};
