// FdSetC: one fd_set of 1024 descriptor bits, 16 words of 64 bits.
// Descriptors outside 0..1023 do not fit: Set refuses them and IsSet
// reports them clear, so no out-of-range bit is ever written.
#pragma once

#include <sys/select.h>

#include "common/string/api/BasicTypes.h"

class FdSetC {
public:
    static constexpr int c_capacity = 1024;

    FdSetC() { Zero(); }
    void Zero();
    // False (nothing set) for a descriptor outside the set.
    BooleanT Set(int fd);
    void Clear(int fd);
    BooleanT IsSet(int fd) const;
    void Copy(const fd_set* from);
    fd_set* FdSet() { return &fds; }

    static BooleanT Fits(int fd) { return fd >= 0 && fd < c_capacity; }

    fd_set fds;
};

static_assert(sizeof(fd_set) == 16 * sizeof(U64BitT), "fd_set holds 1024 bits");
