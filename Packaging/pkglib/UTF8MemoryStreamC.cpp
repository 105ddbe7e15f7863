#include "Packaging/pkglib/UTF8MemoryStreamC.h"

#include <cstring>

#include <utf8.h>

UTF8MemoryStreamC::UTF8MemoryStreamC() : MemoryStreamC(1024) {}

StringC UTF8MemoryStreamC::Decode(const char* bytes, size_t length) {
    if (length == 0) {
        return StringC();
    }
    if (utf8::is_valid(bytes, bytes + length)) {
        return StringC(bytes, length, StringC::CC_VALID_UTF8);
    }
    return StringC(bytes, length, StringC::CC_LATIN1);
}

bool UTF8MemoryStreamC::ReadLineBytes(MemoryStreamC& stream, const char*& bytes,
                                      size_t& length) {
    bytes = nullptr;
    length = 0;
    if (stream.buffer == nullptr || stream.currentPosition < 0 ||
        static_cast<size_t>(stream.currentPosition) >= stream.streamLength) {
        return false;
    }
    const char* start = reinterpret_cast<const char*>(stream.buffer) + stream.currentPosition;
    const size_t left = stream.streamLength - static_cast<size_t>(stream.currentPosition);
    size_t n = 0;
    while (n < left && start[n] != '\r' && start[n] != '\n') {
        ++n;
    }
    size_t skip = 0;
    if (n < left) {
        skip = (start[n] == '\r' && n + 1 < left && start[n + 1] == '\n') ? 2 : 1;
    }
    stream.currentPosition += static_cast<FileSizeT>(n + skip);
    bytes = start;
    length = n;
    return true;
}

ErrorT UTF8MemoryStreamC::readLine(StringC& line) {
    const char* bytes = nullptr;
    size_t length = 0;
    if (!readLineBytes(bytes, length)) {
        line = StringC();
        return -1;
    }
    line = Decode(bytes, length);
    return 0;
}
