// A directory service's NSS module ("trkhidden") as large directories are
// set up: a group is found by its number or its name but comes without
// members, and the groups are never listed (no enumeration). It answers
// for the gids c_first to c_first + 99, named "trkhidden" and the offset.
// Its one account, "trkdiruser" (uid c_first), has the gid 100 (Debian's
// member-less "users") as its primary group; it is found by its name or
// number, and listed by an enumeration of the users database only when
// TRKHIDDEN_ENUMERATE is set in the process's environment (sssd's
// enumerate = true or false).
#include <grp.h>
#include <nss.h>
#include <pwd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define NSS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const gid_t c_first = 3999000000u;
const gid_t c_count = 100;
const char c_prefix[] = "trkhidden";

// The entry of p_Gid in p_Buffer: an empty member list, then the name and
// the password placeholder.
nss_status fill(gid_t p_Gid, struct group* p_Group, char* p_Buffer, size_t p_Length,
                int* p_Errno) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%u", c_prefix, static_cast<unsigned>(p_Gid - c_first));
    const size_t nameBytes = std::strlen(name) + 1;
    const size_t pad = (alignof(char*) - reinterpret_cast<uintptr_t>(p_Buffer) % alignof(char*)) %
                       alignof(char*);
    if (p_Length < pad + sizeof(char*) + nameBytes + 2) {
        *p_Errno = ERANGE;
        return NSS_STATUS_TRYAGAIN;
    }
    char** members = reinterpret_cast<char**>(p_Buffer + pad);
    members[0] = nullptr;
    char* text = p_Buffer + pad + sizeof(char*);
    std::memcpy(text, name, nameBytes);
    std::memcpy(text + nameBytes, "x", 2);
    p_Group->gr_name = text;
    p_Group->gr_passwd = text + nameBytes;
    p_Group->gr_gid = p_Gid;
    p_Group->gr_mem = members;
    return NSS_STATUS_SUCCESS;
}

}  // namespace

NSS_EXPORT nss_status _nss_trkhidden_getgrgid_r(gid_t p_Gid, struct group* p_Group,
                                                char* p_Buffer, size_t p_Length, int* p_Errno) {
    if (p_Gid < c_first || p_Gid >= c_first + c_count) {
        *p_Errno = ENOENT;
        return NSS_STATUS_NOTFOUND;
    }
    return fill(p_Gid, p_Group, p_Buffer, p_Length, p_Errno);
}

NSS_EXPORT nss_status _nss_trkhidden_getgrnam_r(const char* p_Name, struct group* p_Group,
                                                char* p_Buffer, size_t p_Length, int* p_Errno) {
    const size_t prefix = sizeof c_prefix - 1;
    char* end = nullptr;
    const unsigned long offset =
        std::strncmp(p_Name, c_prefix, prefix) == 0 ? std::strtoul(p_Name + prefix, &end, 10) : 0;
    if (end == nullptr || end == p_Name + prefix || *end != '\0' || offset >= c_count) {
        *p_Errno = ENOENT;
        return NSS_STATUS_NOTFOUND;
    }
    return fill(c_first + static_cast<gid_t>(offset), p_Group, p_Buffer, p_Length, p_Errno);
}

namespace {

const char c_userName[] = "trkdiruser";
const gid_t c_userGroup = 100;
bool s_listed = false;  // the account was listed since the last setpwent

nss_status fillUser(struct passwd* p_User, char* p_Buffer, size_t p_Length, int* p_Errno) {
    const char* fields[] = {c_userName, "x", "a directory user", "/nonexistent", "/usr/sbin/nologin"};
    size_t need = 0;
    for (const char* field : fields) need += std::strlen(field) + 1;
    if (p_Length < need) {
        *p_Errno = ERANGE;
        return NSS_STATUS_TRYAGAIN;
    }
    char* at = p_Buffer;
    char* copies[5];
    for (size_t i = 0; i < 5; ++i) {
        copies[i] = at;
        const size_t bytes = std::strlen(fields[i]) + 1;
        std::memcpy(at, fields[i], bytes);
        at += bytes;
    }
    p_User->pw_name = copies[0];
    p_User->pw_passwd = copies[1];
    p_User->pw_uid = c_first;
    p_User->pw_gid = c_userGroup;
    p_User->pw_gecos = copies[2];
    p_User->pw_dir = copies[3];
    p_User->pw_shell = copies[4];
    return NSS_STATUS_SUCCESS;
}

}  // namespace

NSS_EXPORT nss_status _nss_trkhidden_getpwuid_r(uid_t p_Uid, struct passwd* p_User, char* p_Buffer,
                                                size_t p_Length, int* p_Errno) {
    if (p_Uid != c_first) {
        *p_Errno = ENOENT;
        return NSS_STATUS_NOTFOUND;
    }
    return fillUser(p_User, p_Buffer, p_Length, p_Errno);
}

NSS_EXPORT nss_status _nss_trkhidden_getpwnam_r(const char* p_Name, struct passwd* p_User, char* p_Buffer,
                                                size_t p_Length, int* p_Errno) {
    if (std::strcmp(p_Name, c_userName) != 0) {
        *p_Errno = ENOENT;
        return NSS_STATUS_NOTFOUND;
    }
    return fillUser(p_User, p_Buffer, p_Length, p_Errno);
}

NSS_EXPORT nss_status _nss_trkhidden_setpwent(int) {
    s_listed = false;
    return NSS_STATUS_SUCCESS;
}

NSS_EXPORT nss_status _nss_trkhidden_endpwent() { return NSS_STATUS_SUCCESS; }

NSS_EXPORT nss_status _nss_trkhidden_getpwent_r(struct passwd* p_User, char* p_Buffer, size_t p_Length,
                                                int* p_Errno) {
    if (s_listed || std::getenv("TRKHIDDEN_ENUMERATE") == nullptr) {
        *p_Errno = ENOENT;
        return NSS_STATUS_NOTFOUND;
    }
    const nss_status status = fillUser(p_User, p_Buffer, p_Length, p_Errno);
    s_listed = status == NSS_STATUS_SUCCESS;
    return status;
}
