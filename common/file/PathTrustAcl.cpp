#include "common/file/PathTrustAcl.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/cmnlib/CmnUserEntry.h"
#include "common/file/GroupTrust.h"

namespace {

const char c_accessAcl[] = "system.posix_acl_access";

// The kernel's layout: a 4-byte version, then 8-byte entries (tag, permission
// bits, id), all little-endian.
const uint32_t c_version = 2;
const size_t c_headerSize = 4;
const size_t c_entrySize = 8;
enum : uint16_t { c_namedUser = 0x02, c_owningGroup = 0x04, c_namedGroup = 0x08, c_mask = 0x10 };
const uint16_t c_write = 0x02;

struct EntryT {
    uint16_t m_tag;
    uint16_t m_perm;
    uint32_t m_id;
};

uint32_t little(const unsigned char* p_At, size_t p_Bytes) {
    uint32_t value = 0;
    for (size_t i = p_Bytes; i-- > 0;) value = (value << 8) | p_At[i];
    return value;
}

// One attempt at the ACL's bytes through p_Fd. A descriptor that cannot
// read attributes itself (O_PATH) is opened again for reading when it is a
// folder that may be read, or else read through its /proc name: both are
// what it has open, whatever its path leads to now.
ssize_t readOnce(int p_Fd, std::vector<unsigned char>& p_Bytes) {
    const ssize_t got = fgetxattr(p_Fd, c_accessAcl, p_Bytes.data(), p_Bytes.size());
    if (got >= 0 || errno != EBADF || p_Fd < 0) return got;
    const int folder = openat(p_Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        const ssize_t fromFolder = fgetxattr(folder, c_accessAcl, p_Bytes.data(), p_Bytes.size());
        const int error = errno;
        close(folder);
        errno = error;
        return fromFolder;
    }
    const std::string name = "/proc/self/fd/" + std::to_string(p_Fd);
    return getxattr(name.c_str(), c_accessAcl, p_Bytes.data(), p_Bytes.size());
}

// The ACL's bytes; false with errno when they cannot be had (ENODATA when
// there is no ACL).
bool readAcl(int p_Fd, std::vector<unsigned char>& p_Bytes) {
    p_Bytes.resize(c_headerSize + 32 * c_entrySize);
    for (;;) {
        const ssize_t got = readOnce(p_Fd, p_Bytes);
        if (got >= 0) {
            p_Bytes.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE || p_Bytes.size() >= (1u << 20)) return false;
        p_Bytes.resize(p_Bytes.size() * 4);
    }
}

bool parse(const std::vector<unsigned char>& p_Bytes, std::vector<EntryT>& p_Entries) {
    if (p_Bytes.size() < c_headerSize || (p_Bytes.size() - c_headerSize) % c_entrySize != 0)
        return false;
    if (little(p_Bytes.data(), 4) != c_version) return false;
    for (size_t at = c_headerSize; at < p_Bytes.size(); at += c_entrySize) {
        const unsigned char* entry = p_Bytes.data() + at;
        p_Entries.push_back({static_cast<uint16_t>(little(entry, 2)),
                             static_cast<uint16_t>(little(entry + 2, 2)), little(entry + 4, 4)});
    }
    return true;
}

std::string userName(uid_t p_Uid) {
    const CmnUserEntryT user = CmnUserById(p_Uid);
    return user.m_Known ? "user '" + user.m_Name + "' (uid " + std::to_string(p_Uid) + ")"
                        : "uid " + std::to_string(p_Uid);
}

// Why the named entry p_Entry, which may write, lets others write; empty
// when it names root, the running user or a group that is only ours (any
// group but root's, with p_AnyGroup).
std::string namedWriter(const EntryT& p_Entry, bool p_AnyGroup) {
    if (p_Entry.m_id == 0) return std::string();
    if (p_Entry.m_tag == c_namedUser) {
        if (p_Entry.m_id == geteuid()) return std::string();
        return "is writable by " + userName(p_Entry.m_id) + " through its ACL";
    }
    const gid_t gid = static_cast<gid_t>(p_Entry.m_id);
    if (p_AnyGroup) {
        return "is writable by the group '" + GroupTrustName(gid) + "' (gid " +
               std::to_string(gid) + ") through its ACL";
    }
    return GroupTrustWriteProblem(gid, "the group", " through its ACL");
}

}  // namespace

std::string PathTrustAclProblem(int p_Fd, bool p_AnyGroup, bool& p_OwningGroupWrites) {
    std::vector<unsigned char> bytes;
    if (!readAcl(p_Fd, bytes)) {
        if (errno == ENODATA || errno == EOPNOTSUPP) return std::string();
        return std::string("has an ACL that cannot be read: ") + std::strerror(errno);
    }
    std::vector<EntryT> entries;
    if (!parse(bytes, entries))
        return "has an ACL that cannot be read: it is not in the kernel's format";
    uint16_t mask = 07;
    for (const EntryT& entry : entries) {
        if (entry.m_tag == c_mask) mask = entry.m_perm;
    }
    std::string why;
    for (const EntryT& entry : entries) {
        const bool writes = (entry.m_perm & mask & c_write) != 0;
        if (entry.m_tag == c_owningGroup) p_OwningGroupWrites = writes;
        const bool named = entry.m_tag == c_namedUser || entry.m_tag == c_namedGroup;
        if (named && writes && why.empty()) why = namedWriter(entry, p_AnyGroup);
    }
    return why;
}
