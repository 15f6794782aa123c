#pragma once

#include "Modules/IssueDetail/Views/Attachments/VideoFrameReader.h"

#include <QObject>

// The video module's reader: Qt Multimedia (its GStreamer backend) plays the file muted into
// a frame sink, on the calling thread's own event loop, until the first picture arrives.
class MultimediaVideoFrameReader final : public QObject, public VideoFrameReader
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VideoFrameReader_iid)
    Q_INTERFACES(VideoFrameReader)

public:
    QImage firstFrame(const QString &path, std::chrono::milliseconds limit) override;
};
