// StreamC::dumpBlock: the hex dump of the data traces.
#include <cstdio>
#include <cstring>

#include "common/netlib/StreamC.h"

namespace {

constexpr size_t c_lineBytes = 16;

char* s_dump = nullptr;
size_t s_dumpSize = 0;

char* dumpLine(char* out, const unsigned char* p, size_t offset, size_t n) {
    out += sprintf(out, "%04x: ", static_cast<unsigned>(offset));
    for (size_t i = 0; i < c_lineBytes; ++i) {
        if (i < n) {
            out += sprintf(out, "%02x ", p[i]);
        } else {
            memcpy(out, "   ", 3);
            out += 3;
        }
    }
    *out++ = '|';
    *out++ = ' ';
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        *out++ = (c > ' ' && c < 127) ? static_cast<char>(c) : ' ';
    }
    return out;
}

}  // namespace

char* StreamC::dumpBlock(const char* data, size_t len) {
    // A line of 16 bytes takes 6 + 48 + 2 + 16 + 1 = 73 characters.
    const size_t need = len * 5 + 80;
    if (need > s_dumpSize) {
        delete[] s_dump;
        s_dump = new char[need];
        s_dumpSize = need;
    }
    char* out = s_dump;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    for (size_t off = 0; off < len; off += c_lineBytes) {
        if (off > 0) *out++ = '\n';
        const size_t n = len - off < c_lineBytes ? len - off : c_lineBytes;
        out = dumpLine(out, p + off, off, n);
    }
    *out = '\0';
    return s_dump;
}
