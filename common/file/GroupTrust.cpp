#include "common/file/GroupTrust.h"

#include <grp.h>
#include <gshadow.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "common/cmnlib/CmnUserEntry.h"

namespace {

// What is kept of the account databases.
struct KnownT {
    bool m_read = false;
    std::map<gid_t, std::string>
        m_primaryOf;  // a group -> an account other than ours with it as its primary group
    // Every group the database lists -> the members of all its entries and
    // of their /etc/gshadow entries; a group it only finds by number has none.
    std::map<gid_t, std::vector<std::string>> m_membersOf;
    std::map<std::string, gid_t> m_gidOf;          // a listed entry's name -> its gid
    std::map<std::string, std::string> m_password;  // a listed entry's name -> its password field
    std::map<gid_t, std::string> m_joinable;       // a group -> how others may join it
    std::map<gid_t, std::string> m_verdicts;       // the answers given
    std::string m_unlisted;  // a source of the users database that is not walked whole, or ""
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

// Each entry of an enumeration by p_Next (getgrent_r, getsgent_r) handed
// to p_Take, its buffer grown as asked.
template <typename EntryT, typename NextT, typename TakeT>
void enumerate(NextT p_Next, TakeT p_Take) {
    std::vector<char> buffer(4096);
    for (;;) {
        EntryT entry;
        EntryT* found = nullptr;
        const int error = p_Next(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 24)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr) return;
        p_Take(entry);
    }
}

void addMembers(std::vector<std::string>& p_Members, char** p_List) {
    for (char** member = p_List; member != nullptr && *member != nullptr; ++member) {
        p_Members.push_back(*member);
    }
}

// The members of every entry the group database lists, gathered by gid: a
// gid may have several entries (two lines of /etc/group), and the system
// grants the members of each of them (as getgrouplist does), where
// getgrgid_r gives the first entry only. Once, under the lock, since the
// enumeration's position is shared by the process.
void readGroupEntries(KnownT& p_Known) {
    setgrent();
    enumerate<struct group>(getgrent_r, [&p_Known](const struct group& p_Entry) {
        addMembers(p_Known.m_membersOf[p_Entry.gr_gid], p_Entry.gr_mem);
        if (p_Entry.gr_name == nullptr) return;
        p_Known.m_gidOf[p_Entry.gr_name] = p_Entry.gr_gid;
        p_Known.m_password[p_Entry.gr_name] = p_Entry.gr_passwd != nullptr ? p_Entry.gr_passwd : "";
    });
    endgrent();
}

// Whether the account named p_Name is the running user.
bool isSelf(const char* p_Name) {
    const CmnUserEntryT user = CmnUserByName(p_Name);
    return user.m_Known && user.m_Uid == geteuid();
}

// Whether newgrp lets a user who knows p_Password join: an empty one, one
// that is locked ('!', '*') and the placeholder "x" let none in.
bool opensTheGroup(const char* p_Password) {
    const std::string password = p_Password != nullptr ? p_Password : "";
    return !password.empty() && password[0] != '!' && password[0] != '*' && password != "x";
}

// What /etc/gshadow adds to the listed groups: its members are members
// (newgrp lets them in), its administrators may make anyone a member, and
// a group password lets in whoever knows it; for an entry that /etc/gshadow
// does not hold, newgrp reads the password of the group entry. The file is
// root's to read: another account's run goes on without it.
void readShadowEntries(KnownT& p_Known) {
    std::map<std::string, std::string> passwords = p_Known.m_password;
    setsgent();
    enumerate<struct sgrp>(getsgent_r, [&](const struct sgrp& p_Entry) {
        const auto gid = p_Entry.sg_namp != nullptr ? p_Known.m_gidOf.find(p_Entry.sg_namp)
                                                    : p_Known.m_gidOf.end();
        if (gid == p_Known.m_gidOf.end()) return;
        passwords[p_Entry.sg_namp] = p_Entry.sg_passwd != nullptr ? p_Entry.sg_passwd : "";
        addMembers(p_Known.m_membersOf[gid->second], p_Entry.sg_mem);
        for (char** admin = p_Entry.sg_adm; admin != nullptr && *admin != nullptr; ++admin) {
            if (p_Known.m_joinable.count(gid->second) != 0) break;
            if (isSelf(*admin)) continue;
            p_Known.m_joinable[gid->second] = "has the administrator '" + std::string(*admin) +
                                              "' (in /etc/gshadow), who may make anyone a member";
        }
    });
    endsgent();
    for (const auto& entry : passwords) {
        const gid_t gid = p_Known.m_gidOf[entry.first];
        if (!opensTheGroup(entry.second.c_str()) || p_Known.m_joinable.count(gid) != 0) continue;
        p_Known.m_joinable[gid] = "has a group password with which anyone may join it (newgrp)";
    }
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

// The first member of the group that is not the running user, or "": of
// the entry the lookup by gid gives and of every entry listed with that gid.
std::string otherMember(const std::vector<std::string>& p_Listed, gid_t p_Gid) {
    struct group entry;
    std::vector<char> buffer;
    if (groupEntry(p_Gid, entry, buffer) && entry.gr_mem != nullptr) {
        for (char** member = entry.gr_mem; *member != nullptr; ++member) {
            if (!isSelf(*member)) return *member;
        }
    }
    for (const std::string& member : p_Listed) {
        if (!isSelf(member.c_str())) return member;
    }
    return std::string();
}

// The first source of the users database, as nsswitch.conf's passwd line
// names them, that is not walked whole by getpwent: anything but the local
// files ("files", and the local "systemd" and "extrausers" modules, whose
// enumerations list every account they know). A directory service (sss,
// ldap, winbind) may know accounts it never lists, and one of them may have
// any group as its primary group. "" when every source is walked whole, or
// the file is missing (glibc then reads the files alone).
std::string unlistedUserSource() {
    std::ifstream in("/etc/nsswitch.conf");
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "passwd:") continue;
        while (words >> word) {
            if (word[0] == '[') continue;  // an action such as [NOTFOUND=return]
            if (word != "files" && word != "systemd" && word != "extrausers") return word;
        }
        return std::string();
    }
    return std::string();
}

std::string judge(KnownT& p_Known, gid_t p_Gid) {
    if (!p_Known.m_read) {
        p_Known.m_unlisted = unlistedUserSource();
        readPrimaryGroups(p_Known);
        readGroupEntries(p_Known);
        readShadowEntries(p_Known);
        p_Known.m_read = true;
    }
    // A directory service that hides its groups' members finds a group by
    // its number and gives it no member at all.
    const auto listed = p_Known.m_membersOf.find(p_Gid);
    if (listed == p_Known.m_membersOf.end()) {
        struct group entry;
        std::vector<char> buffer;
        if (!groupEntry(p_Gid, entry, buffer)) return "has no entry in the groups database";
        return "the groups database does not list with its members (it is found by its number "
               "only)";
    }
    const std::string member = otherMember(listed->second, p_Gid);
    if (!member.empty()) return "has the member '" + member + "'";
    const auto joinable = p_Known.m_joinable.find(p_Gid);
    if (joinable != p_Known.m_joinable.end()) return joinable->second;
    const auto primary = p_Known.m_primaryOf.find(p_Gid);
    if (primary != p_Known.m_primaryOf.end())
        return "is the primary group of '" + primary->second + "'";
    if (!p_Known.m_unlisted.empty()) {
        return "may be the primary group of an account that the users database does not list: "
               "nsswitch.conf's passwd line names the source '" +
               p_Known.m_unlisted + "', which is not walked whole";
    }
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
