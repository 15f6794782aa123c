/*
 * Finds the video module by its place relative to the program, loads it as a plugin and hands each
 * request to the one reader it makes.
 */
#include "Modules/IssueDetail/Views/Attachments/VideoFrame.h"

#include "Modules/IssueDetail/Views/Attachments/VideoFrameReader.h"
#include "Services/LogCategories.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

namespace VideoFrame {

QString moduleFile()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../lib/zuvo/" ZUVO_VIDEO_FRAMES_MODULE));
}

QImage first(const QString &path, std::chrono::milliseconds limit)
{
    // Loaded once, by the first video read, and kept for the life of the program.
    static VideoFrameReader *const reader = [] {
        static QPluginLoader loader(moduleFile());
        auto *made = qobject_cast<VideoFrameReader *>(loader.instance());
        if (!made)
            qCWarning(lcScreens) << "the video module did not load:" << loader.errorString();
        // A failed load is kept as well: the null pointer stays, so later calls give a null image
        // with no second try and no second warning.
        return made;
    }();
    return reader ? reader->firstFrame(path, limit) : QImage();
}

} // namespace VideoFrame
