#pragma once

#include <QImage>
#include <QString>

#include <chrono>

// The first picture of a video file, as Qt Multimedia decodes it in the video module (loaded
// at the first call). Blocks the calling thread while the video is opened and its first frame
// decoded (the tiles call it off the main thread); a file that is no video it can read, none
// within the time limit, or no module, gives a null image. Nothing is played aloud.
namespace VideoFrame {

QImage first(const QString &path, std::chrono::milliseconds limit = std::chrono::seconds(10));
// Where the video module is: lib/zuvo beside the folder of the program.
QString moduleFile();

} // namespace VideoFrame
