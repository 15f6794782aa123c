#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class IssueCardImageLoader;
class IssueCardTableCellViewModel;
class QColor;
class QPainter;
class QPalette;
class QRectF;

// What a painted issue (a board's card, a row of an outline) shows of its view model: the
// summary and key, the flag, whether the priority and the avatar have their places, and
// its three images, which it asks the image loader for.
struct IssueCellContent
{
    QString summaryText;
    QString keyText;
    bool flagHidden = true;
    bool showsPriority = true;
    bool showsAvatar = true;
    bool hideImages = true;
    std::optional<QUrl> avatarURL;
    std::optional<QUrl> issueTypeURL;
    std::optional<QUrl> priorityURL;

    // Read anew from the view model (none: an empty issue). With `hideImages` the images
    // keep their addresses and places and none is asked for (a cell that only measures).
    void load(const IssueCardTableCellViewModel *viewModel, bool hideImages, IssueCardImageLoader *images);
    // One of the images in the frame, painted on that background; nothing while images are
    // hidden or without an address.
    void drawImage(QPainter *painter, const QRectF &frame, const std::optional<QUrl> &url, const QPalette &palette,
        bool round, const QColor &background, IssueCardImageLoader *images) const;
};
