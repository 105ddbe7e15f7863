#include "common/file/GroupTrust.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

namespace {

// What is kept of the account databases.
struct KnownT {
    bool m_read = false;
    std::map<gid_t, std::string>
        m_primaryOf;  // a group -> an account other than ours with it as its primary group
    std::map<gid_t, std::vector<std::string>>
        m_membersOf;                          // a group -> the members of all its entries
    std::map<gid_t, std::string> m_verdicts;  // the answers given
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
}

// The members of every entry of the group database, gathered by gid: a
// gid may have several entries (two lines of /etc/group), and the system
// grants the members of each of them (as getgrouplist does), where
// getgrgid_r gives the first entry only. Once, under the lock, since the
// enumeration's position is shared by the process.
void readGroupEntries(KnownT& p_Known) {
    std::vector<char> buffer(4096);
    setgrent();
    for (;;) {
        struct group entry;
        struct group* found = nullptr;
        const int error = getgrent_r(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 24)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr) break;
        std::vector<std::string>& members = p_Known.m_membersOf[entry.gr_gid];
        for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
            members.push_back(*member);
        }
    }
    endgrent();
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
    return getpwnam_r(p_Name, &entry, buffer.data(), buffer.size(), &found) == 0 &&
           found != nullptr && found->pw_uid == geteuid();
}

// The first member of the group that is not the running user, or "": of
// the entry the lookup by gid gives (a database that lists no entries has
// it too) and of every entry listed with that gid.
std::string otherMember(const KnownT& p_Known, gid_t p_Gid) {
    struct group entry;
    std::vector<char> buffer;
    if (groupEntry(p_Gid, entry, buffer) && entry.gr_mem != nullptr) {
        for (char** member = entry.gr_mem; *member != nullptr; ++member) {
            if (!isSelf(*member)) return *member;
        }
    }
    const auto listed = p_Known.m_membersOf.find(p_Gid);
    if (listed == p_Known.m_membersOf.end()) return std::string();
    for (const std::string& member : listed->second) {
        if (!isSelf(member.c_str())) return member;
    }
    return std::string();
}

std::string judge(KnownT& p_Known, gid_t p_Gid) {
    if (!p_Known.m_read) {
        readPrimaryGroups(p_Known);
        readGroupEntries(p_Known);
        p_Known.m_read = true;
    }
    const std::string member = otherMember(p_Known, p_Gid);
    if (!member.empty()) return "has the member '" + member + "'";
    const auto primary = p_Known.m_primaryOf.find(p_Gid);
    if (primary != p_Known.m_primaryOf.end())
        return "is the primary group of '" + primary->second + "'";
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

std::string GroupTrustWriteProblem(gid_t p_Gid, const std::string& p_Whose,
                                   const std::string& p_How) {
    const std::string shared = GroupTrustSharedBy(p_Gid);
    if (shared.empty()) return shared;
    return "is writable by " + p_Whose + " '" + GroupTrustName(p_Gid) + "' (gid " +
           std::to_string(p_Gid) + ")" + p_How + ", which " + shared +
           ": a group counts as others unless it is root's (gid 0) or has no member but the "
           "running user";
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
