#include "sxklib/SxkFolderPath.h"

#include <vector>

std::string SxkNormalFolder(const std::string& p_Path, bool p_bServerRoot) {
    const std::string lead = p_bServerRoot && p_Path.compare(0, 2, "//") == 0 ? "//"
                             : !p_Path.empty() && p_Path[0] == '/'          ? "/"
                                                                              : "";
    std::vector<std::string> parts;
    for (size_t at = 0; at <= p_Path.size();) {
        size_t end = p_Path.find('/', at);
        if (end == std::string::npos) end = p_Path.size();
        const std::string part = p_Path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    if (parts.empty()) return lead;
    std::string out = lead;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return out;
}

std::string SxkNormalFilePath(const std::string& p_Path, bool p_bServerRoot) {
    const size_t slash = p_Path.rfind('/');
    if (slash == std::string::npos) return p_Path;
    const std::string folder = SxkNormalFolder(p_Path.substr(0, slash), p_bServerRoot);
    const std::string name = p_Path.substr(slash + 1);
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}
