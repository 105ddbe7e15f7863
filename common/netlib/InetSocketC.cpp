#include "common/netlib/InetSocketC.h"

#include <netinet/in.h>
#include <sys/socket.h>

InetSocketC::InetSocketC(StreamWatcherC* w, int a_fd) : SocketC(w, a_fd) {
    if (a_fd >= 0) return;
    fd = ssocket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        fd = -1;
        NetError(0);
    }
}

InetSocketC::~InetSocketC() { NotifyDestroy(); }
