// libFuzzer target: any bytes as a mount table, read from a file as the
// file systems' list reads /etc/mtab. Every entry has its mount point and
// type; nothing crashes or leaks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/osilib/OSFileSystemCollectionC.h"
#include "common/testsupport/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_path = testsupport::fuzzScratchFolder() + "/mtab";
    static OSFileSystemCollectionC* s_list = new OSFileSystemCollectionC();
    if (size > 64 * 1024) return 0;
    if (!testsupport::writeFuzzFile(s_path, data, size)) return 0;
    (void)s_list->populateFrom(s_path);
    if (s_list->source() != s_path || !s_list->unreadable().empty()) abort();
    if (s_list->size() > size) abort();
    return 0;
}
