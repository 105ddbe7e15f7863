// Fuzzes the reader of what an ELF file names for the kernel and the
// loader: any bytes are read within their bounds, a file that is not ELF
// names nothing, and a refused file names nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/file/ElfLibraryPaths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ElfLibraryPathsT paths =
        ElfLibraryPathsOf([&](uint64_t p_Offset, void* p_Into, size_t p_Size) -> size_t {
            if (p_Offset >= size) return 0;
            const size_t n =
                p_Size < size - p_Offset ? p_Size : static_cast<size_t>(size - p_Offset);
            std::memcpy(p_Into, data + p_Offset, n);
            return n;
        });
    const bool elf = size >= 4 &&
                     std::memcmp(data,
                                 "\x7f"
                                 "ELF",
                                 4) == 0 &&
                     size >= 16;
    if (paths.m_Elf != elf) abort();
    const std::vector<std::string>* lists[] = {&paths.m_Interpreters, &paths.m_Needed,
                                               &paths.m_Audit, &paths.m_Folders};
    for (const std::vector<std::string>* list : lists) {
        if ((!paths.m_Problem.empty() || !paths.m_Elf) && !list->empty()) abort();
        for (const std::string& text : *list) {
            if (text.size() > size || text.size() > (64u << 10)) abort();  // read from the input
        }
    }
    if (!paths.m_Elf && !paths.m_Problem.empty()) abort();
    if (paths.m_Needed.size() + paths.m_Interpreters.size() > 8 * 1024 + 4096) abort();
    return 0;
}
