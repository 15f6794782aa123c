/*
 * Takes from a view model what a painted issue shows, and draws its images. load() asks the loader
 * for them, and drawImage() later uses whatever the loader holds by then, so the picture can
 * change from one painting to the next.
 */
#include "IssueCollections/Views/IssueCellContent.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "IssueCollections/Views/IssueCardPainting.h"
#include "Model/Issue.h"

void IssueCellContent::load(
    const IssueCardTableCellViewModel *viewModel, bool hideImages, IssueCardImageLoader *images)
{
    Issue *issue = viewModel ? viewModel->issue() : nullptr;
    summaryText = issue && !issue->summary().isNull() ? issue->summary() : QString();
    keyText = viewModel ? viewModel->keyText() : QString();
    flagHidden = !(issue && issue->isFlagged());
    showsPriority = !viewModel || viewModel->showPriority();
    this->hideImages = hideImages;
    // A measuring cell stops here, with texts, flag and priority already set. On a fresh content
    // showsAvatar is still true, so the avatar keeps a place even if the issue has none.
    if (hideImages)
        return;
    avatarURL = viewModel ? viewModel->assigneeAvatarURL() : std::nullopt;
    showsAvatar = avatarURL.has_value();
    issueTypeURL = viewModel ? viewModel->issueTypeIconURL() : std::nullopt;
    priorityURL = viewModel ? viewModel->priorityIconURL() : std::nullopt;
    if (images) {
        for (const auto &url : { avatarURL, issueTypeURL, priorityURL }) {
            if (url)
                images->request(*url);
        }
    }
}

void IssueCellContent::drawImage(QPainter *painter, const QRectF &frame, const std::optional<QUrl> &url,
    const QPalette &palette, bool round, const QColor &background, IssueCardImageLoader *images) const
{
    if (!url || hideImages)
        return;
    // Without a loader the drawing gets a null image that is not loading.
    IssueCardPainting::drawImage(painter, frame, images ? images->image(*url) : QImage(),
        images && images->isLoading(*url), palette, round, background);
}
