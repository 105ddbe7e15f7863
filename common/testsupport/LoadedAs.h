// How the system's loader names the loaded objects that are the file at
// p_File (the same inode): "descriptor" for one it opened through a
// descriptor (/proc/self/fd/N, which must still be open), else the name it
// was opened by. Shows that a library was loaded through the descriptor it
// was judged by.
#pragma once

#include <link.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> loadedAs(const std::string& p_File) {
    struct SeenT {
        struct stat m_file;
        std::vector<std::string> m_names;
    } seen{};
    if (stat(p_File.c_str(), &seen.m_file) != 0) return {};
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void* data) {
            SeenT& s = *static_cast<SeenT*>(data);
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            struct stat st;
            if (name.empty() || stat(name.c_str(), &st) != 0) return 0;
            if (st.st_dev != s.m_file.st_dev || st.st_ino != s.m_file.st_ino) return 0;
            s.m_names.push_back(name.compare(0, 14, "/proc/self/fd/") == 0 ? "descriptor" : name);
            return 0;
        },
        &seen);
    return seen.m_names;
}

}  // namespace testsupport
