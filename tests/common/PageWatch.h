#pragma once

// What a test watches while a page is shown: files opened or read, a reader waiting on a
// FIFO, and the longest pause of the event loop.

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

// The files of a watch list that were opened or read since the last look (inotify).
class FileAccessWatch
{
public:
    FileAccessWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FileAccessWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileAccessWatch(const FileAccessWatch &) = delete;
    FileAccessWatch &operator=(const FileAccessWatch &) = delete;

    bool watch(const QString &path)
    {
        const int descriptor = inotify_add_watch(m_fd, path.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
        if (descriptor < 0)
            return false;
        m_paths.insert(descriptor, path);
        return true;
    }

    // The files touched since the last call, each once.
    QStringList touched()
    {
        QStringList paths;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                const QString path = m_paths.value(event->wd);
                if (!paths.contains(path))
                    paths.append(path);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return paths;
    }

private:
    int m_fd;
    QHash<int, QString> m_paths;
};

// Sees a reader that opens a FIFO, and lets it go after `hold` (it reads an empty end), so
// that a page naming the FIFO shows as a long pause instead of a test that never ends.
class FifoReaderWatch
{
public:
    explicit FifoReaderWatch(QString path, std::chrono::milliseconds hold = std::chrono::milliseconds(1500))
        : m_path(std::move(path)), m_thread([this, hold] {
              const QByteArray name = m_path.toLocal8Bit();
              while (!m_stop) {
                  const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                  if (writer >= 0) {
                      ++m_readers;
                      std::this_thread::sleep_for(hold);
                      ::close(writer);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~FifoReaderWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoReaderWatch(const FifoReaderWatch &) = delete;
    FifoReaderWatch &operator=(const FifoReaderWatch &) = delete;

    int readers() const { return m_readers; }

private:
    QString m_path;
    std::atomic<bool> m_stop{ false };
    std::atomic<int> m_readers{ 0 };
    std::thread m_thread;
};

// The longest time the event loop went without running a timer of 5 ms, while it lasts.
class LongestPause
{
public:
    LongestPause()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
        });
        m_timer.start(5);
    }

    qint64 milliseconds() const { return std::max(m_longest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};
