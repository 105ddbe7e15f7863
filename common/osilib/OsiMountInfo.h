// The kernel's own table of mounts (/proc/self/mountinfo): one line a
// mount, with the mount's id and the device number the kernel gives its
// file system, which the mount table of /etc/mtab does not carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct OsiMountInfoT {
    uint64_t m_MountId = 0;
    unsigned m_Major = 0;
    unsigned m_Minor = 0;
    std::string m_MountPoint;  // unescaped (\040 is a blank)
    std::string m_Type;
    std::string m_Source;  // unescaped; "none" and the like as given
};

// One line of the table, without its line end; false when it is not one
// (too few fields, no " - " separator, numbers that do not read).
bool OsiParseMountInfoLine(std::string_view p_Line, OsiMountInfoT& p_Out);

// Whether the kernel knows the mount's device major:minor as a block device
// (/sys/dev/block), or, for a file system whose number is no device's
// (btrfs), knows the device its source names (/sys/class/block) or lists
// a device of it (/sys/fs/btrfs/FSID/devices: a source of another name,
// /dev/mapper/NAME say). None looks at a node in /dev, which a container's
// /dev does not hold.
bool OsiKernelBlockDevice(const OsiMountInfoT& p_Mount);

// The id of the mount that path lies on, as the kernel gives it (statx);
// false when the kernel gives none (before Linux 5.8) or path is not
// there. A symbolic link at path is not followed.
bool OsiMountIdOf(const char* p_Path, uint64_t& p_MountId);
