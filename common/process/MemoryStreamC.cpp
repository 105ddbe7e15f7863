#include "common/process/MemoryStreamC.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/cmnlib/EnumNumber.h"
#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileErrors.h"

namespace {

constexpr ErrorT c_errSeekBeforeStart = 0xE0CB000A;
constexpr size_t c_shrinkThreshold = 1024;

// Never null for a size of 0, so that an empty stream still counts as open.
U8BitT* allocateBytes(size_t size) {
    return static_cast<U8BitT*>(std::malloc(size > 0 ? size : 1));
}

}  // namespace

MemoryStreamC::MemoryStreamC(size_t size)
    : buffer(allocateBytes(size)),
      bufferLength(size),
      streamLength(0),
      currentPosition(0),
      ownBuffer(true),
      canWriteToBuffer(true),
      canResizeBuffer(true) {
    if (buffer == nullptr) {
        bufferLength = 0;
        FileSysError(ENOMEM);
    }
}

MemoryStreamC::MemoryStreamC(const U8BitT* bytes, size_t length)
    : buffer(const_cast<U8BitT*>(bytes)),  // never written: canWriteToBuffer is false
      bufferLength(length),
      streamLength(length),
      currentPosition(0),
      ownBuffer(false),
      canWriteToBuffer(false),
      canResizeBuffer(false) {}

MemoryStreamC::MemoryStreamC(U8BitT* bytes, size_t length, bool canWrite, bool canResize)
    : buffer(bytes),
      bufferLength(length),
      streamLength(length),
      currentPosition(0),
      ownBuffer(false),
      canWriteToBuffer(canWrite),
      canResizeBuffer(canResize) {}

MemoryStreamC::~MemoryStreamC() { (void)close(); }

ErrorT MemoryStreamC::close() {
    if (ownBuffer) {
        std::free(buffer);
    }
    buffer = nullptr;
    ownBuffer = false;
    bufferLength = 0;
    streamLength = 0;
    return 0;
}

bool MemoryStreamC::canRead() { return buffer != nullptr; }

bool MemoryStreamC::canSeek() { return buffer != nullptr; }

bool MemoryStreamC::canWrite() { return buffer != nullptr && canWriteToBuffer; }

FileSizeT MemoryStreamC::length() {
    if (buffer == nullptr) {
        FileError(c_errStreamLength);
        return -1;
    }
    return static_cast<FileSizeT>(streamLength);
}

U8BitT* MemoryStreamC::getBuffer(size_t* length) {
    if (length != nullptr) {
        *length = streamLength;
    }
    return buffer;
}

FileXferT MemoryStreamC::read(U8BitT* buf, FileXferT maxBytes) {
    if (!canRead()) {
        FileError(c_errStreamNoRead);
        return -1;
    }
    if (maxBytes < 0) {
        CMN_ASSERT_MSG(false, "maxBytes >= 0");
        return -1;
    }
    if (currentPosition >= static_cast<FileSizeT>(streamLength)) {
        return 0;
    }
    size_t left = streamLength - static_cast<size_t>(currentPosition);
    size_t n = static_cast<size_t>(maxBytes) < left ? static_cast<size_t>(maxBytes) : left;
    std::memcpy(buf, buffer + currentPosition, n);
    currentPosition += static_cast<FileSizeT>(n);
    return static_cast<FileXferT>(n);
}

FileSizeT MemoryStreamC::seek(FileSizeT offset, WhenceT whence) {
    if (!canSeek()) {
        FileError(c_errStreamNoSeek);
        return -1;
    }
    FileSizeT base;
    switch (CmnEnumNumber(whence)) {  // a caller may hand any number
        case FROM_BEGINNING:
            base = 0;
            break;
        case FROM_CURRENT:
            base = currentPosition;
            break;
        case FROM_END:
            base = static_cast<FileSizeT>(streamLength);
            break;
        default:
            CMN_ASSERT_MSG(false, "Bad whence parameter value");
            return -1;
    }
    FileSizeT target;
    if (__builtin_add_overflow(base, offset, &target)) {
        FileSysError(EOVERFLOW);
        return -1;
    }
    if (target < 0) {
        Error(c_errSeekBeforeStart, "\001\001e\001Attempted to seek before the start of a stream");
        return -1;
    }
    currentPosition = target;
    return target;
}

ErrorT MemoryStreamC::setLength(FileSizeT length) { return internalSetLength(length, false); }

bool MemoryStreamC::reallocate(size_t size) {
    // An owned buffer is resized in place where the allocator can, which
    // for large buffers avoids copying the data.
    U8BitT* fresh = ownBuffer ? static_cast<U8BitT*>(std::realloc(buffer, size > 0 ? size : 1))
                              : allocateBytes(size);
    if (fresh == nullptr) {
        FileSysError(ENOMEM);
        return false;
    }
    if (!ownBuffer) {
        std::memcpy(fresh, buffer, streamLength < size ? streamLength : size);
    }
    buffer = fresh;
    bufferLength = size;
    ownBuffer = true;
    return true;
}

ErrorT MemoryStreamC::internalSetLength(FileSizeT newLength, bool naturalGrowth) {
    return resize(newLength, naturalGrowth, newLength);
}

ErrorT MemoryStreamC::resize(FileSizeT newLength, bool naturalGrowth, FileSizeT zeroEnd) {
    if (!canResizeBuffer || !canWrite()) {
        return FileError(c_errStreamNoResize);
    }
    if (newLength < 0 || newLength >= SSIZE_MAX) {
        CMN_ASSERT_MSG(false, "newLength >= 0 && newLength < SSIZE_MAX");
        return c_errBadArgument;
    }
    const size_t wanted = static_cast<size_t>(newLength);
    if (wanted > bufferLength) {
        // n * 3 / 2 + 1 written so that it cannot overflow.
        size_t size = naturalGrowth ? wanted + wanted / 2 + 1 : wanted;
        if (!reallocate(size)) {
            return errnoResult(ENOMEM);
        }
    } else if (!naturalGrowth && ownBuffer && bufferLength > c_shrinkThreshold &&
               bufferLength - wanted > wanted) {
        if (!reallocate(wanted)) {
            return errnoResult(ENOMEM);
        }
    }
    const size_t zeroTo = zeroEnd < newLength ? static_cast<size_t>(zeroEnd) : wanted;
    if (zeroTo > streamLength) {
        std::memset(buffer + streamLength, 0, zeroTo - streamLength);
    }
    streamLength = wanted;
    return 0;
}

ErrorT MemoryStreamC::write(const U8BitT* buf, FileXferT bytes) {
    if (!canWrite()) {
        return FileError(c_errStreamNoWrite);
    }
    if (bytes < 0) {
        CMN_ASSERT_MSG(false, "bytes >= 0 && bytes <= SSIZE_MAX");
        return c_errBadArgument;
    }
    FileSizeT end;
    if (__builtin_add_overflow(currentPosition, static_cast<FileSizeT>(bytes), &end)) {
        return FileSysError(EOVERFLOW);
    }
    if (end > static_cast<FileSizeT>(streamLength)) {
        // Only the gap before the position needs zeros; the rest is written.
        ErrorT grown = resize(end, true, currentPosition);
        if (failed(grown)) {
            return grown;
        }
    }
    if (bytes > 0) {
        std::memcpy(buffer + currentPosition, buf, static_cast<size_t>(bytes));
    }
    currentPosition = end;
    return 0;
}
