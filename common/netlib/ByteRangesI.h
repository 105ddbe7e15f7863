// ByteRangesI: the byte ranges a retrieval asks for.
#pragma once

#include <cstdint>

#include "common/error/api/ErrorTypes.h"

typedef uint64_t ByteRangeLenT;

class ByteRangesI {
public:
    virtual ~ByteRangesI() {}
    virtual size_t Count() = 0;
    // Range index (0 .. Count() - 1): its first byte and its length.
    virtual ErrorT Get(size_t index, ByteRangeLenT& start, ByteRangeLenT& length) = 0;
};
