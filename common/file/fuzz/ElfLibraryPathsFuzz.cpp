// Fuzzes the reader of an ELF file's library folders: any bytes are read
// within their bounds, a file that is not ELF names nothing, and a refused
// file names no folders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/file/ElfLibraryPaths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ElfLibraryPathsT paths = ElfLibraryPathsOf([&](uint64_t p_Offset, void* p_Into, size_t p_Size) -> size_t {
        if (p_Offset >= size) return 0;
        const size_t n = p_Size < size - p_Offset ? p_Size : static_cast<size_t>(size - p_Offset);
        std::memcpy(p_Into, data + p_Offset, n);
        return n;
    });
    const bool elf = size >= 4 && std::memcmp(data, "\x7f" "ELF", 4) == 0 && size >= 16;
    if (paths.m_Elf != elf) abort();
    if (!paths.m_Problem.empty() && !paths.m_Folders.empty()) abort();
    if (!paths.m_Elf && (!paths.m_Folders.empty() || !paths.m_Problem.empty())) abort();
    for (const auto& folder : paths.m_Folders) {
        if (folder.size() > size || folder.size() > (64u << 10)) abort();  // read from the input
    }
    return 0;
}
