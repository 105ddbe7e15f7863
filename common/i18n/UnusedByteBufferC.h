// The leading bytes of a character split across blocks, kept by a decoder or
// encoder until the next block completes the character.
#pragma once

#include "common/string/api/BasicTypes.h"

class UnusedByteBufferC {
  public:
    // maxUnused: capacity, at least the longest character of the encoding.
    explicit UnusedByteBufferC(size_t maxUnused);
    virtual ~UnusedByteBufferC();
    UnusedByteBufferC(const UnusedByteBufferC&) = delete;
    UnusedByteBufferC& operator=(const UnusedByteBufferC&) = delete;

    // Byte length of the character that starts at bytes; more than byteCount
    // when the character is incomplete.
    virtual size_t charLen(const U8BitT* bytes, size_t byteCount) const = 0;

    // Puts the kept bytes and as many new bytes as fit in front of the input.
    // Returns the buffer (null when nothing is kept), the length of its first
    // character in firstCharLen (all that is there when still incomplete) and
    // in consumedBytes how many new bytes that character takes.
    const U8BitT* prepareFirstCharForDecoding(const U8BitT* bytes, size_t byteCount,
                                              size_t* consumedBytes, size_t* firstCharLen);
    // Appends bytes behind the kept ones; more than the capacity is a broken invariant.
    void storeUnusedBytes(const U8BitT* bytes, size_t unusedCount);
    void clearUnusedBytes() { numUnusedBytes = 0; }
    // Drops count bytes from the front; more than are kept is a broken invariant.
    void consumeUnusedBytes(size_t count);
    // One saved copy of the kept bytes at a time (a broken invariant otherwise).
    void saveUnusedBytes();
    void restoreUnusedBytes();

    size_t unusedByteCount() const { return numUnusedBytes; }

  protected:
    // One conversion step over input whose first byte starts a character: it
    // writes at most room bytes to out (measureKeeping passes null),
    // stops before an incomplete last character and reports the input bytes
    // it used through used. Returns the bytes written (or measured).
    //   size_t step(const U8BitT* in, size_t n, U8BitT* out, size_t room, size_t* used)

    // Converts one block: first the characters begun by the kept bytes, then
    // the rest; an incomplete character at the end is kept. Writes at most
    // bufLen bytes. When the output runs out the conversion of this block
    // ends there and nothing is kept.
    template <class StepF>
    size_t convertKeeping(const U8BitT* bytes, size_t byteCount, U8BitT* out, size_t bufLen,
                          StepF step);
    // What convertKeeping would write with unlimited room; keeps the kept
    // bytes as they are.
    template <class StepF>
    size_t measureKeeping(const U8BitT* bytes, size_t byteCount, StepF step);

    U8BitT* unusedBytes;
    size_t numUnusedBytes;
    const size_t maxUnusedBytes;
    U8BitT* savedUnusedBytes;
    size_t numSavedUnusedBytes;

  private:
    bool isIncomplete(const U8BitT* first, size_t firstLen) const {
        return charLen(first, firstLen) > firstLen;
    }
    // Bytes of the buffer prepareFirst fills.
    size_t bufferedLength(size_t byteCount) const {
        return numUnusedBytes + byteCount < maxUnusedBytes ? numUnusedBytes + byteCount
                                                           : maxUnusedBytes;
    }
    const U8BitT* prepareFirst(const U8BitT* bytes, size_t byteCount) {
        size_t consumed = 0;
        size_t firstLen = 0;
        return prepareFirstCharForDecoding(bytes, byteCount, &consumed, &firstLen);
    }
    void keepTail(const U8BitT* tail, size_t count);
};

// The kept bytes and the new bytes copied behind them are converted as one
// buffer, as far as the step gets; while it ends inside the kept bytes, the
// rest of them is converted again with more new bytes behind it.
template <class StepF>
size_t UnusedByteBufferC::convertKeeping(const U8BitT* bytes, size_t byteCount, U8BitT* out,
                                         size_t bufLen, StepF step) {
    size_t written = 0;
    size_t used = 0;
    while (numUnusedBytes > 0) {
        const size_t avail = bufferedLength(byteCount);
        const U8BitT* first = prepareFirst(bytes, byteCount);
        written += step(first, avail, out + written, bufLen - written, &used);
        if (used >= numUnusedBytes) {
            bytes += used - numUnusedBytes;
            byteCount -= used - numUnusedBytes;
            clearUnusedBytes();
            break;
        }
        if (used > 0) {
            consumeUnusedBytes(used);
        } else if (isIncomplete(first, avail)) {
            storeUnusedBytes(bytes, byteCount);  // every new byte joins the kept ones
            return written;
        } else {
            clearUnusedBytes();  // no room for the next character
            return written;
        }
    }
    written += step(bytes, byteCount, out + written, bufLen - written, &used);
    keepTail(bytes + used, byteCount - used);
    return written;
}

template <class StepF>
size_t UnusedByteBufferC::measureKeeping(const U8BitT* bytes, size_t byteCount, StepF step) {
    size_t total = 0;
    size_t used = 0;
    bool saved = false;
    bool rest = true;
    while (numUnusedBytes > 0) {
        const size_t avail = bufferedLength(byteCount);
        total += step(prepareFirst(bytes, byteCount), avail, nullptr, 0, &used);
        if (used >= numUnusedBytes) {
            bytes += used - numUnusedBytes;
            byteCount -= used - numUnusedBytes;
            break;
        }
        if (used == 0) {  // still incomplete: nothing more to measure
            rest = false;
            break;
        }
        if (!saved) saveUnusedBytes();
        saved = true;
        consumeUnusedBytes(used);
    }
    if (rest) total += step(bytes, byteCount, nullptr, 0, &used);
    if (saved) restoreUnusedBytes();
    return total;
}
