/*
 * Carries a Unix signal out of its handler through a socket pair: writeSignal() puts the signal
 * number in one end, and a notifier on the other wakes readSignals(), which emits received(). The
 * pair is shared by the whole process, and the object that opened it is the one that closes it.
 */
#include "Services/TerminationSignals.h"

#include "Services/LogCategories.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// Global because a handler is given nothing but the signal number; -1 means that nobody listens.
int signalPipe[2] = {-1, -1};

void writeSignal(int signalNumber)
{
    // The interrupted code may be about to read errno, which write() can change.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wish to end; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

constexpr int caught[] = {SIGTERM, SIGINT};
#endif

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (signalPipe[0] != -1) {
        qCWarning(lcApp) << "The termination signals are already listened to";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        qCWarning(lcApp) << "Cannot listen to termination signals:" << std::strerror(errno);
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    // Non-blocking at both ends: the handler must not hang on a full pipe, and the loop in
    // readSignals() ends when a read finds nothing.
    for (int fd : signalPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : caught)
        ::sigaction(signalNumber, &action, nullptr);
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    // A second listener that was refused has no notifier and must leave the first one's handlers
    // and pipe alone.
    if (!m_notifier)
        return;
    // Handlers go before the descriptors are closed, so that no later signal writes to a closed
    // one.
    for (int signalNumber : caught)
        ::signal(signalNumber, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &fd : signalPipe) {
        ::close(fd);
        fd = -1;
    }
#endif
}

void TerminationSignals::readSignals()
{
#ifdef Q_OS_UNIX
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1) {
        qCInfo(lcApp) << "Signal" << int(byte) << "received: quitting";
        emit received(int(byte));
    }
#endif
}
