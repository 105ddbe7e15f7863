// InetSocketC: a TCP socket over IPv4. The transfer library's client socket
// derives from it and connects.
#pragma once

#include "common/netlib/SocketC.h"

class InetSocketC : public SocketC {
public:
    // Takes a_fd; when it is negative, makes a new TCP socket (fd -1 and the
    // system error reported when that fails).
    InetSocketC(StreamWatcherC* w, int a_fd);
    ~InetSocketC() override;
};
