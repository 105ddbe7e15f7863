/*
 * Turns a path from a setting into an absolute one by joining it to a start folder that is read
 * once and then kept. Later changes of the working folder therefore do not alter the results.
 */
#include "envlib/env_AbsolutePath.h"

#include <unistd.h>

#include <cerrno>

#include <vector>

#include "common/cmnlib/CmnPath.h"

const std::string& env_StartFolder() {
    static const std::string s_folder = [] {
        std::vector<char> buffer(4096);
        while (getcwd(buffer.data(), buffer.size()) == nullptr) {
            // Only a buffer that is too small is worth another try. The size doubles from 4096 up
            // to 2 MiB, and a failure there gives the empty text.
            if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
            buffer.resize(buffer.size() * 2);
        }
        return std::string(buffer.data());
    }();
    return s_folder;
}

std::string env_AbsolutePath(const std::string& p_Path, std::string* p_Problem) {
    if (p_Problem != nullptr) p_Problem->clear();
    if (p_Path.empty() || p_Path[0] == '/') return p_Path;
    if (p_Path[0] == '~') {
        if (p_Problem != nullptr) {
            *p_Problem = "'" + p_Path +
                         "' starts with '~', which names no home folder here (nothing expands it): give the "
                         "full path";
        }
        return std::string();
    }
    std::string out = env_StartFolder();
    if (out.empty()) {
        if (p_Problem != nullptr) *p_Problem = "'" + p_Path + "' is relative, and the working folder is unknown";
        return std::string();
    }
    CmnPathAppendParts(out, p_Path);
    // A trailing separator names the same folder; it is kept as written.
    if (p_Path.back() == '/' && out.back() != '/') out += '/';
    return out;
}
