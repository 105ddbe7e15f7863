#include "common/netlib/StreamC.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>

#include "common/netlib/NetFormat.h"
#include "common/netlib/NetTrace.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/string/api/Sys8C.h"

namespace {

constexpr unsigned c_errnoEAGAIN = 11;

BooleanT isOsCode(ErrorT code) { return code != 0 && errSet(code) == 0; }

}  // namespace

StreamC::StreamC(StreamWatcherC* w) : EventStreamC(w), readable(false), writable(false) {
    if (TrcNetlibDetailStream()) {
        StreamRegistryC::TraceOutput("StreamC::StreamC(%p) @ %p\n", static_cast<void*>(w),
                                     static_cast<void*>(this));
    }
}

StreamC::~StreamC() {
    if (TrcNetlibDetailStream()) {
        StreamRegistryC::TraceOutput("StreamC::~StreamC() @ %p\n", static_cast<void*>(this));
    }
}

// Only an EAGAIN that this very read recorded is retried; an older one
// left in the stream's error would otherwise repeat the read for ever.
BooleanT StreamC::bread(char* buf, sxoff_t bytes) {
    sxoff_t got = 0;
    while (got < bytes) {
        const ErrorT before = error;
        error = 0;
        const sxoff_t r = read(buf + got, bytes - got);
        const ErrorT fresh = error;
        if (fresh == 0) error = before;
        if (r > 0) {
            got += r;
        } else if (r == 0) {
            return false;
        } else if (!(isOsCode(fresh) && errNumber(fresh) == c_errnoEAGAIN)) {
            return false;
        }
    }
    return true;
}

sxoff_t StreamC::readline(char* buf, sxoff_t bytes) {
    if (buf == nullptr || bytes < 2) {
        if (buf != nullptr && bytes == 1) buf[0] = '\0';
        return -1;
    }
    sxoff_t n = 0;
    while (n < bytes - 1) {
        const sxoff_t r = read(buf + n, 1);
        if (r == 0) return 0;
        if (r == -1) {
            Error(LastError());
            return -1;
        }
        if (r != 1) continue;
        if (buf[n++] == '\n') break;
    }
    buf[n] = '\0';
    return n;
}

long StreamC::read32() {
    uint32_t v = 0;
    if (!bread(reinterpret_cast<char*>(&v), 4)) {
        if (error == 0) Error(c_errNetShortValue);
        return 0;
    }
    return static_cast<long>(ntohl(v));
}

short StreamC::read16() {
    uint16_t v = 0;
    if (!bread(reinterpret_cast<char*>(&v), 2)) {
        if (error == 0) Error(c_errNetShortValue);
        return 0;
    }
    return static_cast<short>(ntohs(v));
}

BooleanT StreamC::write32(long value) {
    const uint32_t v = htonl(static_cast<uint32_t>(value));
    return write(reinterpret_cast<const char*>(&v), 4) == 4;
}

BooleanT StreamC::write16(short value) {
    const uint16_t v = htons(static_cast<uint16_t>(value));
    return write(reinterpret_cast<const char*>(&v), 2) == 2;
}

int StreamC::print(const char* fmt, ...) {
    if (fmt == nullptr) return 0;
    // "%!" shows the text of errno: the stream's own system error.
    errno = isOsCode(error) ? static_cast<int>(errNumber(error)) : 0;
    va_list ap;
    va_start(ap, fmt);
    const Sys8C text(NetFormatVA(fmt, ap));
    va_end(ap);
    const sxoff_t len = static_cast<sxoff_t>(text.bytes());
    return write(text.value(), len) == len ? 1 : 0;
}
