#pragma once

#include <QImage>
#include <QString>
#include <QtPlugin>

#include <chrono>

// Reads the first picture of a video file. Made by the video module, which the program loads
// when it first reads a video (VideoFrame::first), so that a start loads no multimedia
// libraries.
class VideoFrameReader
{
public:
    virtual ~VideoFrameReader() = default;
    // Blocks the calling thread; a null image when the file is no video it can read, or
    // when no frame came within the limit.
    virtual QImage firstFrame(const QString &path, std::chrono::milliseconds limit) = 0;
};

#define VideoFrameReader_iid "com.kestrelvale.Zuvo.VideoFrameReader/1"
Q_DECLARE_INTERFACE(VideoFrameReader, VideoFrameReader_iid)
