// TimeoutWait's default: the seconds a transfer waits for a stalled server
// when no time-out is set, as the text a default setting holds.
#pragma once

#include <cstdlib>

#include "common/netlib/NetTypes.h"

constexpr char c_netDefaultTimeoutText[] = "600";

// The same as a number of seconds.
inline StreamTimeT NetDefaultTimeout() {
    return static_cast<StreamTimeT>(std::strtoull(c_netDefaultTimeoutText, nullptr, 10));
}
