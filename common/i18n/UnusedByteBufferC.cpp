#include "common/i18n/UnusedByteBufferC.h"

#include <algorithm>
#include <cstring>

#include "common/cmnlib/assert.h"

UnusedByteBufferC::UnusedByteBufferC(size_t maxUnused)
    : unusedBytes(new U8BitT[maxUnused]),
      numUnusedBytes(0),
      maxUnusedBytes(maxUnused),
      savedUnusedBytes(nullptr),
      numSavedUnusedBytes(0) {}

UnusedByteBufferC::~UnusedByteBufferC() {
    delete[] unusedBytes;
    delete[] savedUnusedBytes;
}

const U8BitT* UnusedByteBufferC::prepareFirstCharForDecoding(const U8BitT* bytes, size_t byteCount,
                                                             size_t* consumedBytes,
                                                             size_t* firstCharLen) {
    if (numUnusedBytes == 0) {
        *consumedBytes = 0;
        *firstCharLen = 0;
        return nullptr;
    }
    const size_t copied = std::min(byteCount, maxUnusedBytes - numUnusedBytes);
    if (copied > 0) std::memcpy(unusedBytes + numUnusedBytes, bytes, copied);
    size_t len = charLen(unusedBytes, numUnusedBytes + copied);
    if (len > numUnusedBytes + byteCount) {
        *consumedBytes = byteCount;
        len = numUnusedBytes + byteCount;
    } else {
        *consumedBytes = len - numUnusedBytes;
    }
    *firstCharLen = len;
    return unusedBytes;
}

void UnusedByteBufferC::storeUnusedBytes(const U8BitT* bytes, size_t unusedCount) {
    if (unusedCount > maxUnusedBytes - numUnusedBytes) {
        CMN_ASSERT(numUnusedBytes + unusedCount <= maxUnusedBytes);
        unusedCount = maxUnusedBytes - numUnusedBytes;  // the process goes on: keep what fits
    }
    if (unusedCount > 0) std::memmove(unusedBytes + numUnusedBytes, bytes, unusedCount);
    numUnusedBytes += unusedCount;
}

void UnusedByteBufferC::consumeUnusedBytes(size_t count) {
    if (count > numUnusedBytes) {
        CMN_ASSERT(count <= numUnusedBytes);
        numUnusedBytes = 0;
        return;
    }
    std::memmove(unusedBytes, unusedBytes + count, numUnusedBytes - count);
    numUnusedBytes -= count;
}

void UnusedByteBufferC::saveUnusedBytes() {
    if (savedUnusedBytes != nullptr) {
        CMN_ASSERT(savedUnusedBytes == nullptr);
        return;
    }
    savedUnusedBytes = new U8BitT[maxUnusedBytes];
    std::memcpy(savedUnusedBytes, unusedBytes, maxUnusedBytes);
    numSavedUnusedBytes = numUnusedBytes;
}

void UnusedByteBufferC::restoreUnusedBytes() {
    if (savedUnusedBytes == nullptr) {
        CMN_ASSERT(savedUnusedBytes != nullptr);
        return;
    }
    std::memcpy(unusedBytes, savedUnusedBytes, maxUnusedBytes);
    numUnusedBytes = numSavedUnusedBytes;
    delete[] savedUnusedBytes;
    savedUnusedBytes = nullptr;
    numSavedUnusedBytes = 0;
}

// Only an incomplete character is kept; a longer tail is input the output
// had no room for, and it is dropped.
void UnusedByteBufferC::keepTail(const U8BitT* tail, size_t count) {
    if (count == 0 || count > maxUnusedBytes) return;
    if (isIncomplete(tail, count)) storeUnusedBytes(tail, count);
}
