#include "common/file/GroupTrust.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <vector>

namespace {

// What is kept of the account databases.
struct KnownT {
    bool m_read = false;
    std::map<gid_t, std::string> m_primaryOf;  // a group -> an account other than ours with it as its primary group
    std::map<gid_t, std::string> m_verdicts;   // the answers given
};

std::mutex& lock() {
    static std::mutex s_lock;
    return s_lock;
}

KnownT& known() {
    static KnownT s_known;
    return s_known;
}

// Each account's primary group, but the running user's: once, by getpwent
// (which is not reentrant, hence under the lock).
void readPrimaryGroups(KnownT& p_Known) {
    const uid_t self = geteuid();
    setpwent();
    while (const struct passwd* pw = getpwent()) {
        if (pw->pw_uid != self && p_Known.m_primaryOf.count(pw->pw_gid) == 0) {
            p_Known.m_primaryOf[pw->pw_gid] = pw->pw_name != nullptr ? pw->pw_name : "";
        }
    }
    endpwent();
    p_Known.m_read = true;
}

// The group's entry through getgrgid_r, its buffer grown as asked.
bool groupEntry(gid_t p_Gid, struct group& p_Group, std::vector<char>& p_Buffer) {
    p_Buffer.resize(4096);
    for (;;) {
        struct group* found = nullptr;
        const int error = getgrgid_r(p_Gid, &p_Group, p_Buffer.data(), p_Buffer.size(), &found);
        if (error == ERANGE && p_Buffer.size() < (1u << 24)) {
            p_Buffer.resize(p_Buffer.size() * 2);
            continue;
        }
        return error == 0 && found != nullptr;
    }
}

// Whether the account named p_Name is the running user.
bool isSelf(const char* p_Name) {
    std::vector<char> buffer(4096);
    struct passwd entry;
    struct passwd* found = nullptr;
    return getpwnam_r(p_Name, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
           found->pw_uid == geteuid();
}

// The first member of the group that is not the running user, or "".
std::string otherMember(gid_t p_Gid) {
    struct group entry;
    std::vector<char> buffer;
    if (!groupEntry(p_Gid, entry, buffer) || entry.gr_mem == nullptr) return std::string();
    for (char** member = entry.gr_mem; *member != nullptr; ++member) {
        if (!isSelf(*member)) return *member;
    }
    return std::string();
}

std::string judge(KnownT& p_Known, gid_t p_Gid) {
    if (!p_Known.m_read) readPrimaryGroups(p_Known);
    const std::string member = otherMember(p_Gid);
    if (!member.empty()) return "has the member '" + member + "'";
    const auto primary = p_Known.m_primaryOf.find(p_Gid);
    if (primary != p_Known.m_primaryOf.end()) return "is the primary group of '" + primary->second + "'";
    return std::string();
}

}  // namespace

std::string GroupTrustSharedBy(gid_t p_Gid) {
    if (p_Gid == 0) return std::string();
    const std::lock_guard<std::mutex> held(lock());
    KnownT& state = known();
    const auto kept = state.m_verdicts.find(p_Gid);
    if (kept != state.m_verdicts.end()) return kept->second;
    return state.m_verdicts[p_Gid] = judge(state, p_Gid);
}

std::string GroupTrustName(gid_t p_Gid) {
    struct group entry;
    std::vector<char> buffer;
    if (groupEntry(p_Gid, entry, buffer) && entry.gr_name != nullptr) return entry.gr_name;
    return std::to_string(p_Gid);
}

void GroupTrustForget() {
    const std::lock_guard<std::mutex> held(lock());
    known() = KnownT();
}
