#include "common/netlib/UDPSocketStreamC.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "common/netlib/NetTrace.h"
#include "common/netlib/StreamRegistryC.h"

namespace {

int sendDatagram(SocketC* s, const char* buf, int bytes) {
    UDPSocketStreamC* u = static_cast<UDPSocketStreamC*>(s);
    if (u->service == nullptr) return u->Send(u->fd, buf, bytes, 0);
    return u->SendTo(u->fd, buf, bytes, 0);
}

}  // namespace

UDPSocketStreamC::UDPSocketStreamC(const char* p_service, int p_port, StreamWatcherC* w, int a_fd)
    : SocketC(w, a_fd), service(nullptr), port(0) {
    if (a_fd >= 0) return;
    fd = ssocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (fd < 0) {
        fd = -1;
        NetError(0);
        return;
    }
    if (p_service != nullptr) {
        service = new char[strlen(p_service) + 1];
        strcpy(service, p_service);
    }
    port = p_port;
}

UDPSocketStreamC::~UDPSocketStreamC() {
    delete[] service;
    service = nullptr;
    NotifyDestroy();
}

sxoff_t UDPSocketStreamC::write(const char* buf, sxoff_t bytes) {
    if (TrcNetlibDetailSocket()) {
        StreamRegistryC::TraceOutput("UDPSocketStreamC %p->write(%p, %d)\n",
                                     static_cast<void*>(this), static_cast<const void*>(buf),
                                     static_cast<int>(bytes));
    }
    const sxoff_t w = WriteAll(buf, bytes, sendDatagram);
    if (TrcNetlibDetailSocket()) {
        StreamRegistryC::TraceOutput("UDPSocketStreamC %p->write() returns %d\n",
                                     static_cast<void*>(this), static_cast<int>(w));
    }
    return w;
}

int UDPSocketStreamC::SendTo(int p_fd, const char* buf, int bytes, int flags) {
    sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    // inet_addr would turn a bad text into 255.255.255.255, the broadcast address.
    if (service == nullptr || inet_pton(AF_INET, service, &to.sin_addr) != 1) {
        errno = EINVAL;
        return -1;
    }
    if (TrcNetlibBasicWrite()) {
        StreamRegistryC::TraceOutput("%.12T: sendto(%d, %d)\n", p_fd, bytes);
    }
    int r;
    do {
        r = static_cast<int>(sendto(p_fd, buf, static_cast<size_t>(bytes), flags | MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*>(&to), sizeof to));
    } while (r < 0 && errno == EINTR);
    const int err = errno;
    if (TrcNetlibBasicWrite()) {
        StreamRegistryC::TraceOutput("%.12T: sendto(%d, %d) returns %d\n", p_fd, bytes, r);
    }
    if (r > 0 && TrcNetlibBasicWriteData()) TraceData(true, buf, r);
    errno = err;
    return r;
}
