/*
 * Gets a still picture out of a video by playing it into a sink while a nested event loop waits; a
 * picture, an error, the end of the media or the time limit ends the wait.
 */
#include "Modules/IssueDetail/Views/Attachments/Multimedia/MultimediaVideoFrameReader.h"

#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

QImage MultimediaVideoFrameReader::firstFrame(const QString &path, std::chrono::milliseconds limit)
{
    QImage frame;
    QEventLoop loop;
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame &shown) {
        if (!frame.isNull() || !shown.isValid())
            return;
        frame = shown.toImage();
        if (!frame.isNull())
            loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
            loop.quit();
    });
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    player.setSource(QUrl::fromLocalFile(path));
    player.play();
    // A quit that comes before exec is lost, so a frame or an error delivered during setSource or
    // play is looked for here; otherwise the loop would wait out the whole limit.
    if (frame.isNull() && player.error() == QMediaPlayer::NoError)
        loop.exec();
    player.stop();
    return frame;
}
