#pragma once

#include "Modules/IssueDetail/AttachmentTableCellViewModel.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class AttachmentDownloader;
class QDrag;
class QLabel;
class QProgressBar;

// One tile of the attachments strip, 115 × 214: the picture (the file's kind at first, a
// thumbnail once a picture or a video has downloaded: a video shows its first frame) and
// the name. A click asks for the preview; a
// drag hands the downloaded file to other programs, offered only once it is complete.
// Without a view model the tile stands for a file being uploaded, with a busy bar.
class AttachmentCollectionViewItem final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize itemSize { 115, 214 };
    static constexpr QSize imageSize { 115, 178 };

    explicit AttachmentCollectionViewItem(QWidget *parent = nullptr);

    void configure(const std::optional<AttachmentTableCellViewModel> &viewModel, AttachmentDownloader *downloader);
    const std::optional<AttachmentTableCellViewModel> &viewModel() const { return m_viewModel; }
    QLabel *previewImageView() const { return m_image; }
    QLabel *nameTextField() const { return m_name; }
    bool isUploadPlaceholder() const { return !m_viewModel; }
    // The complete download's path, for a drag; none until it is on disk.
    std::optional<QString> draggedFilePath() const;

    // Scales a picture to fill the tile's image, cropping what overflows.
    static QImage thumbnail(const QImage &image);

    // What carries a drag out: the platform's drag (QDrag::exec), or what a test puts in
    // its place. Either runs an event loop of its own, during which the tile may go.
    using DragRunner = std::function<Qt::DropAction(QDrag *drag)>;
    static void setDragRunner(DragRunner runner);

signals:
    void clicked(const AttachmentTableCellViewModel &viewModel);
    // The second click of a double click: no second click, but what the first opened may
    // have gone behind the window the click landed on.
    void doubleClicked(const AttachmentTableCellViewModel &viewModel);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The second press of a double click is no second click.
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showThumbnail(const QString &path, bool isVideo);

    std::optional<AttachmentTableCellViewModel> m_viewModel;
    AttachmentDownloader *m_downloader = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_name = nullptr;
    QProgressBar *m_progress = nullptr;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_dragged = false;
};
