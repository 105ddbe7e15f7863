#include "common/netlib/NetPrefSeam.h"

#include <cstdlib>

const char* NetTaskPrefStr(const char* key, const char* /*section*/) {
    return key != nullptr ? getenv(key) : nullptr;
}
