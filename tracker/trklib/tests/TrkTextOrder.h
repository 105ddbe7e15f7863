// Whether texts stand in a log or trace in a given order.
#pragma once

#include <string>
#include <vector>

namespace trktest {

inline bool inOrder(const std::string& p_Text, const std::vector<std::string>& p_Parts) {
    size_t at = 0;
    for (const std::string& part : p_Parts) {
        at = p_Text.find(part, at);
        if (at == std::string::npos) return false;
        at += part.size();
    }
    return true;
}

}  // namespace trktest
