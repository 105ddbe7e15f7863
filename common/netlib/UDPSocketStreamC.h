// UDPSocketStreamC: a UDP socket that sends every write as one datagram to a
// fixed IPv4 destination.
#pragma once

#include "common/netlib/SocketC.h"

class UDPSocketStreamC : public SocketC {
public:
    // p_service: the destination address in dotted form; p_port: the UDP
    // port in host order. With a_fd not negative the descriptor is taken as
    // it is and no destination is kept: writes then go to the socket's
    // connected peer.
    UDPSocketStreamC(const char* p_service, int p_port, StreamWatcherC* w, int a_fd);
    ~UDPSocketStreamC() override;

    sxoff_t write(const char* buf, sxoff_t bytes) override;
    // One datagram to the destination, retried after EINTR; no activity is
    // recorded. A destination that is no dotted IPv4 address fails (EINVAL).
    int SendTo(int p_fd, const char* buf, int bytes, int flags);

    char* service;  // owned; null when not set
    int port;
};
