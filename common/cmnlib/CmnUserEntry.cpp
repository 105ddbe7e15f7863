#include "common/cmnlib/CmnUserEntry.h"

#include <pwd.h>

#include <cerrno>
#include <vector>

namespace {

constexpr size_t c_step = 4096;
constexpr size_t c_limit = 1u << 20;

// getpwnam_r by p_Name, or getpwuid_r by p_Uid when p_Name is null.
CmnUserEntryT lookUp(const char* p_Name, uid_t p_Uid) {
    CmnUserEntryT user;
    std::vector<char> buffer(c_step);
    for (;;) {
        struct passwd entry;
        struct passwd* found = nullptr;
        const int rc = p_Name != nullptr
                           ? getpwnam_r(p_Name, &entry, buffer.data(), buffer.size(), &found)
                           : getpwuid_r(p_Uid, &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < c_limit) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || found == nullptr || found->pw_name == nullptr) return user;
        user.m_Known = true;
        user.m_Uid = found->pw_uid;
        user.m_Gid = found->pw_gid;
        user.m_Name = found->pw_name;
        user.m_Home = found->pw_dir != nullptr ? found->pw_dir : "";
        return user;
    }
}

}  // namespace

CmnUserEntryT CmnUserByName(const char* p_Name) {
    return p_Name != nullptr ? lookUp(p_Name, 0) : CmnUserEntryT();
}

CmnUserEntryT CmnUserById(uid_t p_Uid) { return lookUp(nullptr, p_Uid); }
