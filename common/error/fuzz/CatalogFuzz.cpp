// Loads arbitrary bytes as a message catalogue file and looks up the codes
// its index names, their neighbours and codes taken from the input, with and
// without a style.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "common/error/impl/ErrCatalogC.h"

namespace {

// The bytes as a file that lives only in memory.
int memoryFile(const uint8_t* data, size_t size) {
    int fd = memfd_create("catalog", MFD_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return fd;
}

ErrorT codeAt(const uint8_t* data, size_t size, size_t at) {
    U32BitT set = at + 1 < size ? static_cast<U32BitT>((data[at] << 8) | data[at + 1]) : 0;
    U32BitT number = at + 7 < size ? static_cast<U32BitT>((data[at + 6] << 8) | data[at + 7]) : 0;
    return 0xE0000000LL | ((set & 0xFFF) << 16) | (number & 0xFFFF);
}

void lookUp(ErrCatalogC& cat, ErrorT code) {
    std::unique_ptr<char[]> raw(cat.getMessage(code));
    ErrSevT sev;
    cat.getMessage(sev, code, "\x01\x01w\x01" "default", nullptr);
    cat.getMessage(sev, code, nullptr, "X");
    cat.getMessage(sev, code & ~0x20000000LL, "{i} plain", nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int fd = memoryFile(data, size);
    if (fd < 0) {
        return 0;
    }
    char path[64];
    snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
    {
        ErrCatalogC cat(StringC(path, "ascii"));
        // The index entries as the input lays them out, found or not.
        for (size_t at = 12; at + 12 <= size && at < 12 + 12 * 64; at += 12) {
            ErrorT code = codeAt(data, size, at);
            lookUp(cat, code);
            lookUp(cat, code + 1);
        }
        lookUp(cat, codeAt(data, size, 0));
        lookUp(cat, 0xE0000002);
    }
    close(fd);
    return 0;
}
