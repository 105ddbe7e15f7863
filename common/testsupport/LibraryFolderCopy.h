// Copies of the test libraries of common/file that name a chosen library
// folder (RUNPATH or RPATH): the placeholder folder written into them at
// build time is overwritten in the copy, the string table keeping its size.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// p_From copied to p_To (mode 0755) with p_Folders (at most as long as the
// placeholder) in place of the placeholder; false when that failed.
inline bool copyNamingFolders(const std::string& p_From, const std::string& p_To,
                              const std::string& p_Folders,
                              const std::string& p_Placeholder = FILE_TEST_FOLDER_PLACEHOLDER) {
    std::ifstream in(p_From, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty() || p_Folders.size() > p_Placeholder.size()) return false;
    std::string replacement = p_Folders;
    replacement.resize(p_Placeholder.size(), '\0');
    bool found = false;
    for (size_t at = bytes.find(p_Placeholder); at != std::string::npos;
         at = bytes.find(p_Placeholder, at + 1)) {
        bytes.replace(at, p_Placeholder.size(), replacement);
        found = true;
    }
    std::ofstream out(p_To, std::ios::binary | std::ios::trunc);
    out << bytes;
    return found && static_cast<bool>(out.flush()) && chmod(p_To.c_str(), 0755) == 0;
}

}  // namespace testsupport
