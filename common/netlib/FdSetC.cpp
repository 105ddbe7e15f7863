#include "common/netlib/FdSetC.h"

#include <cstring>

namespace {

U64BitT* words(fd_set& s) { return reinterpret_cast<U64BitT*>(&s); }
const U64BitT* words(const fd_set& s) { return reinterpret_cast<const U64BitT*>(&s); }

}  // namespace

void FdSetC::Zero() { memset(&fds, 0, sizeof fds); }

BooleanT FdSetC::Set(int fd) {
    if (!Fits(fd)) return false;
    words(fds)[fd / 64] |= static_cast<U64BitT>(1) << (fd % 64);
    return true;
}

void FdSetC::Clear(int fd) {
    if (Fits(fd)) words(fds)[fd / 64] &= ~(static_cast<U64BitT>(1) << (fd % 64));
}

BooleanT FdSetC::IsSet(int fd) const { return Fits(fd) && (words(fds)[fd / 64] >> (fd % 64)) & 1; }

void FdSetC::Copy(const fd_set* from) {
    if (from != nullptr) memcpy(&fds, from, sizeof fds);
}
