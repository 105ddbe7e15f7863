#include "common/osilib/OsiMountInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/btrfs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>

namespace {

// The next field, up to a blank; p_Line is advanced past it and its blank.
std::string_view nextField(std::string_view& p_Line) {
    const size_t end = p_Line.find(' ');
    const std::string_view field = p_Line.substr(0, end);
    p_Line = end == std::string_view::npos ? std::string_view() : p_Line.substr(end + 1);
    return field;
}

template <typename T>
bool readNumber(std::string_view p_Text, T& p_Value) {
    if (p_Text.empty()) return false;
    const char* end = p_Text.data() + p_Text.size();
    const auto read = std::from_chars(p_Text.data(), end, p_Value);
    return read.ec == std::errc() && read.ptr == end;
}

bool isOctal(char p_Char) { return p_Char >= '0' && p_Char <= '7'; }

// The kernel writes blank, tab, line end and backslash as \ooo.
std::string unescape(std::string_view p_Text) {
    std::string out;
    out.reserve(p_Text.size());
    for (size_t i = 0; i < p_Text.size(); ++i) {
        if (p_Text[i] == '\\' && i + 3 < p_Text.size() && isOctal(p_Text[i + 1]) &&
            isOctal(p_Text[i + 2]) && isOctal(p_Text[i + 3])) {
            out += static_cast<char>(((p_Text[i + 1] - '0') << 6) | ((p_Text[i + 2] - '0') << 3) |
                                     (p_Text[i + 3] - '0'));
            i += 3;
        } else {
            out += p_Text[i];
        }
    }
    return out;
}

bool exists(const std::string& p_Path) {
    struct stat info;
    return stat(p_Path.c_str(), &info) == 0;
}

// The id of the btrfs mounted at p_MountPoint, as /sys/fs/btrfs names it;
// "" when it is no btrfs.
std::string btrfsId(const std::string& p_MountPoint) {
    const int fd = open(p_MountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string();
    struct statfs fs;
    struct btrfs_ioctl_fs_info_args info = {};
    const bool ok = fstatfs(fd, &fs) == 0 && fs.f_type == BTRFS_SUPER_MAGIC && ioctl(fd, BTRFS_IOC_FS_INFO, &info) == 0;
    close(fd);
    if (!ok) return std::string();
    const unsigned char* u = info.fsid;
    char text[40];
    snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", u[0], u[1],
             u[2], u[3], u[4], u[5], u[6], u[7], u[8], u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
    return text;
}

// Whether the kernel lists a device of the btrfs mounted at p_MountPoint,
// whatever name its source shows (a /dev/mapper name or a link that this
// /dev does not hold).
bool btrfsOnBlockDevice(const std::string& p_MountPoint) {
    const std::string id = btrfsId(p_MountPoint);
    if (id.empty()) return false;
    DIR* devices = opendir(("/sys/fs/btrfs/" + id + "/devices").c_str());
    if (devices == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(devices)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") found = true;
    }
    closedir(devices);
    return found;
}

}  // namespace

bool OsiParseMountInfoLine(std::string_view p_Line, OsiMountInfoT& p_Out) {
    p_Out = OsiMountInfoT();
    if (!readNumber(nextField(p_Line), p_Out.m_MountId)) return false;
    uint64_t parent = 0;
    if (!readNumber(nextField(p_Line), parent)) return false;
    const std::string_view device = nextField(p_Line);
    const size_t colon = device.find(':');
    if (colon == std::string_view::npos || !readNumber(device.substr(0, colon), p_Out.m_Major) ||
        !readNumber(device.substr(colon + 1), p_Out.m_Minor)) {
        return false;
    }
    (void)nextField(p_Line);  // the root of the mount inside its file system
    const std::string_view mountPoint = nextField(p_Line);
    if (mountPoint.empty()) return false;
    p_Out.m_MountPoint = unescape(mountPoint);
    (void)nextField(p_Line);  // the mount's options
    // Optional fields, as many as there are, up to the separator.
    for (;;) {
        if (p_Line.empty()) return false;
        if (nextField(p_Line) == "-") break;
    }
    const std::string_view type = nextField(p_Line);
    if (type.empty()) return false;
    p_Out.m_Type = std::string(type);
    p_Out.m_Source = unescape(nextField(p_Line));
    return true;
}

bool OsiKernelBlockDevice(const OsiMountInfoT& p_Mount) {
    if (p_Mount.m_Major != 0 &&
        exists("/sys/dev/block/" + std::to_string(p_Mount.m_Major) + ":" + std::to_string(p_Mount.m_Minor))) {
        return true;
    }
    if (p_Mount.m_Source.rfind("/dev/", 0) == 0) {
        const std::string name = p_Mount.m_Source.substr(p_Mount.m_Source.rfind('/') + 1);
        if (!name.empty() && name != "." && name != ".." && exists("/sys/class/block/" + name)) return true;
    }
    return p_Mount.m_Major == 0 && p_Mount.m_Type == "btrfs" && btrfsOnBlockDevice(p_Mount.m_MountPoint);
}

bool OsiMountIdOf(const char* p_Path, uint64_t& p_MountId) {
    struct statx info;
    if (statx(AT_FDCWD, p_Path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_MNT_ID, &info) != 0 ||
        (info.stx_mask & STATX_MNT_ID) == 0) {
        return false;
    }
    p_MountId = info.stx_mnt_id;
    return true;
}
