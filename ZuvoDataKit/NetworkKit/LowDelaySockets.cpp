/*
 * Finds the process's own sockets through /proc/self/fd, sorts each descriptor by what the kernel
 * says about its peer, and sets or reads TCP_NODELAY on those that match. Both public methods
 * share that walk and keep nothing between calls, so a connection opened later needs another call.
 * Outside Linux they return 0 and false.
 */
#include "NetworkKit/LowDelaySockets.h"

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

#include <functional>

namespace {

#ifdef Q_OS_LINUX
enum class Peer { elsewhere, port, connecting };

// Where a TCP socket's peer is; a listening or non-TCP descriptor is elsewhere.
Peer peerOf(int fd, quint16 port)
{
    int type = 0;
    socklen_t length = sizeof(type);
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM)
        return Peer::elsewhere;
    int listening = 0;
    // getsockopt and getsockname write the size they used back into length, so it is set afresh
    // before each call.
    length = sizeof(listening);
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || listening)
        return Peer::elsewhere;
    sockaddr_storage own {};
    length = sizeof(own);
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&own), &length) != 0
        || (own.ss_family != AF_INET && own.ss_family != AF_INET6))
        return Peer::elsewhere;
    sockaddr_storage peer {};
    length = sizeof(peer);
    // Without a peer address there is no port to compare, so ENOTCONN gives connecting whatever
    // the port argument is; enableForPort accepts that answer, isEnabledForPort does not.
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return errno == ENOTCONN ? Peer::connecting : Peer::elsewhere;
    const quint16 peerPort = peer.ss_family == AF_INET
        ? ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port)
        : ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port);
    return peerPort == port ? Peer::port : Peer::elsewhere;
}

bool hasLowDelay(int fd)
{
    int on = 0;
    socklen_t length = sizeof(on);
    return getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &length) == 0 && on;
}

// Calls f for every open descriptor of the process (but the listing's own).
void forEachDescriptor(const std::function<void(int)> &f)
{
    DIR *directory = opendir("/proc/self/fd");
    if (!directory)
        return;
    const int own = dirfd(directory);
    while (const dirent *entry = readdir(directory)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // "." and ".." contain no digits and drop out here. The directory's own descriptor is
        // skipped because it exists only for this walk and is closed below.
        if (end != entry->d_name && *end == '\0' && fd != own)
            f(int(fd));
    }
    closedir(directory);
}
#endif

} // namespace

int LowDelaySockets::enableForPort(quint16 port)
{
    int enabled = 0;
#ifdef Q_OS_LINUX
    forEachDescriptor([&](int fd) {
        if (peerOf(fd, port) == Peer::elsewhere || hasLowDelay(fd))
            return;
        const int on = 1;
        // Only a successful call counts, so a socket closed since the listing adds nothing.
        if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) == 0)
            ++enabled;
    });
#else
    Q_UNUSED(port);
#endif
    return enabled;
}

bool LowDelaySockets::isEnabledForPort(quint16 port)
{
    bool found = false;
#ifdef Q_OS_LINUX
    forEachDescriptor([&](int fd) { found = found || (peerOf(fd, port) == Peer::port && hasLowDelay(fd)); });
#else
    Q_UNUSED(port);
#endif
    return found;
}
