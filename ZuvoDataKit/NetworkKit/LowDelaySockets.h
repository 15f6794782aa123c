#pragma once

#include <QtGlobal>

// Turns Nagle's algorithm off (TCP_NODELAY) on the process's TCP connections to a port.
// Qt's HTTP writes a request body in pieces of 16 KB; with Nagle's algorithm on, each
// piece after the first waits for the server to acknowledge the one before, which a
// server delays by up to 40 ms, so every large search request stalls. Qt gives no access
// to the sockets of its HTTP connections, so the option is set on the descriptors: every
// TCP socket of the process that is connected, or still connecting, to the port (never
// a listening one). A socket that already has the option is left alone. On systems
// without a list of the process's descriptors this does nothing.
class LowDelaySockets
{
public:
    // The number of sockets that got the option.
    static int enableForPort(quint16 port);
    // Whether some TCP socket of the process connected to the port has the option.
    static bool isEnabledForPort(quint16 port);
};
