// The mounted file systems: classification as a table, mount tables read
// from fixture files, and the list of this machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/osilib/OSFileSystemCollectionC.h"
#include "common/osilib/OSInfoC.h"
#include "common/osilib/OsiMountInfo.h"
#include "common/osilib/tests/OsiTestUtil.h"
#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/RunTool.h"

using ositest::s;
using ositest::str;

namespace {

bool fixtureBlockDevice(const StringC& name) { return str(name).rfind("/dev/", 0) == 0; }

// Whether "/" is the root of a mount, as on a booted system or in a
// container (not in a plain chroot).
bool rootIsMountPoint() {
    struct statx info;
    return statx(AT_FDCWD, "/", 0, STATX_BASIC_STATS, &info) == 0 &&
           (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

struct FlagCaseT {
    const char* m_special;
    const char* m_type;
    unsigned long m_flags;
};

TEST(OsiMount, Flags) {
    const FlagCaseT cases[] = {
        {"proc", "proc", 8},
        {"/dev/weird", "PROC", 8},  // proc whatever names it
        {"server:/export", "nfs", 2},
        {"//server/share", "cifs", 2},
        {"/dev/sr0", "iso9660", 1 | 4},
        {"/dev/sr1", "UDF", 1 | 4},
        {"/dev/cd0", "cd9660", 1 | 4},
        {"/dev/dsk/c0t6d0s0", "hsfs", 1 | 4},
        {"/dev/sda1", "ext4", 1},
        {"/srv/images/disk.iso", "iso9660", 0},  // an image through a non-device path
        {"tmpfs", "tmpfs", 0},
        {":/x", "nfs", 0},  // ":/" must stand after the first character
        {"host:/", "nfs4", 2},
    };
    for (const FlagCaseT& c : cases) {
        EXPECT_EQ(OsiMountFlags(s(c.m_special), s(c.m_type), fixtureBlockDevice), c.m_flags)
            << c.m_special << " " << c.m_type;
    }
}

TEST(OsiMount, RealBlockDeviceTest) {
    EXPECT_FALSE(OsiIsBlockDevice(s("/dev/null")));  // a character device
    EXPECT_FALSE(OsiIsBlockDevice(s("/nonexistent/device")));
    EXPECT_FALSE(OsiIsBlockDevice(s("/")));
}

TEST(OsiMount, FixtureTableInOrder) {
    cmntest::TempDirT dir;
    const std::string table =
        "proc /proc proc rw,nosuid 0 0\n"
        "server:/export " +
        dir.path() +
        " nfs rw 0 0\n"
        "//server/share /mnt/share\\040name cifs rw 0 0\n"
        "tmpfs /nonexistent/mount tmpfs rw 0 0\n";
    ASSERT_TRUE(cmntest::writeFile(dir.file("mtab"), table));
    OSFileSystemCollectionC list;
    ASSERT_EQ(list.populateFrom(dir.file("mtab")), 0);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(str(list[0]->getSpecial()), "proc");
    EXPECT_EQ(str(list[0]->getMountPoint()), "/proc");
    EXPECT_EQ(str(list[0]->getFSType()), "proc");
    EXPECT_EQ(list[0]->getFlags(), 8u);
    EXPECT_EQ(list[1]->getFlags(), 2u);
    struct stat info;
    ASSERT_EQ(stat(dir.path().c_str(), &info), 0);
    EXPECT_EQ(list[1]->getDevice(), info.st_dev);
    EXPECT_EQ(str(list[2]->getMountPoint()), "/mnt/share name");
    EXPECT_EQ(list[2]->getFlags(), 2u);
    EXPECT_EQ(str(list[3]->getFSType()), "tmpfs");
    EXPECT_EQ(list[3]->getFlags(), 0u);
    EXPECT_EQ(list[3]->getDevice(), 0u);

    // Read again: the old entries are replaced, not added to.
    ASSERT_EQ(list.populateFrom(dir.file("mtab")), 0);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.source(), dir.file("mtab"));
    EXPECT_EQ(list.unreadable(), "");
}

TEST(OsiMount, UnreadableTableGivesAnEmptyList) {
    cmntest::TempDirT dir;
    OSFileSystemCollectionC list;
    ASSERT_EQ(list.populateFrom(dir.file("mtab")), 0);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.source(), "");
    EXPECT_EQ(list.unreadable(), dir.file("mtab") + ": No such file or directory");
    ASSERT_EQ(list.populateFrom(dir.path()), 0);  // a directory
    EXPECT_EQ(list.size(), 0u);
}

TEST(OsiMount, ThisMachine) {
    OSFileSystemCollectionC* list = OSInfoC::Current()->getOSFileSystemList(false);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->size(), 0u);
    bool root = false;
    bool proc = false;
    struct stat rootInfo;
    ASSERT_EQ(stat("/", &rootInfo), 0);
    for (size_t i = 0; i < list->size(); ++i) {
        const OSFileSystemC& fs = *(*list)[i];
        if (str(fs.getMountPoint()) == "/") {
            root = true;
        }
        if (str(fs.getFSType()) == "proc") {
            proc = true;
            EXPECT_EQ(fs.getFlags(), 8u);
        }
    }
    EXPECT_FALSE(list->source().empty()) << list->unreadable();
    EXPECT_TRUE(root) << "no entry for '/' in " << list->source()
                      << (rootIsMountPoint() ? ""
                                             : ": the root '/' is no mount point here (a plain chroot); the test "
                                               "needs one, as on a booted system or in a container");
    EXPECT_TRUE(proc);
    const size_t count = list->size();
    EXPECT_EQ(OSInfoC::Current()->getOSFileSystemList(false), list);
    EXPECT_EQ(OSInfoC::Current()->getOSFileSystemList(true), list);
    EXPECT_EQ(list->size(), count);
}

TEST(OsiMount, MountInfoLines) {
    const struct {
        const char* m_Line;
        bool m_Read;
        uint64_t m_Id;
        unsigned m_Major, m_Minor;
        const char* m_MountPoint;
        const char* m_Type;
        const char* m_Source;
    } cases[] = {
        {"36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue", true, 36, 98, 0,
         "/mnt/parent", "ext3", "/dev/root"},
        {"25 1 0:23 / / rw shared:1 master:2 - overlay overlay rw,lowerdir=/l", true, 25, 0, 23, "/", "overlay",
         "overlay"},
        {"40 25 0:40 / /srv/a\\040b\\134c rw - tmpfs none rw", true, 40, 0, 40, "/srv/a b\\c", "tmpfs", "none"},
        {"41 25 7:3 / /x\\04 rw - squashfs /dev/loop3 ro", true, 41, 7, 3, "/x\\04", "squashfs", "/dev/loop3"},
        {"42 25 0:51 /sub /data rw - btrfs /dev/loop4 rw,subvol=/sub", true, 42, 0, 51, "/data", "btrfs",
         "/dev/loop4"},
        {"43 25 8:1 / /boot rw - ext4", true, 43, 8, 1, "/boot", "ext4", ""},  // no source field
        {"36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 ext3 /dev/root", false, 0, 0, 0, "", "", ""},  // no "-"
        {"x 35 98:0 / /m rw - ext3 /dev/root rw", false, 0, 0, 0, "", "", ""},
        {"36 35 98 / /m rw - ext3 /dev/root rw", false, 0, 0, 0, "", "", ""},
        {"36 35 98:0x / /m rw - ext3 /dev/root rw", false, 0, 0, 0, "", "", ""},
        {"36 35 98:0 / /m rw -", false, 0, 0, 0, "", "", ""},
        {"", false, 0, 0, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Line);
        OsiMountInfoT mount;
        ASSERT_EQ(c.m_Read, OsiParseMountInfoLine(c.m_Line, mount));
        if (!c.m_Read) continue;
        EXPECT_EQ(c.m_Id, mount.m_MountId);
        EXPECT_EQ(c.m_Major, mount.m_Major);
        EXPECT_EQ(c.m_Minor, mount.m_Minor);
        EXPECT_EQ(c.m_MountPoint, mount.m_MountPoint);
        EXPECT_EQ(c.m_Type, mount.m_Type);
        EXPECT_EQ(c.m_Source, mount.m_Source);
    }
}

// The kernel's table of this process: every mount with its id, which is
// the id statx gives a folder on it.
TEST(OsiMount, MountInfoOfThisMachine) {
    OSFileSystemCollectionC list;
    ASSERT_EQ(0, list.populateFromMountInfo(OSFileSystemCollectionC::c_MountInfoPath));
    ASSERT_EQ(OSFileSystemCollectionC::c_MountInfoPath, list.source()) << list.unreadable();
    uint64_t procMount = 0;
    ASSERT_TRUE(OsiMountIdOf("/proc", procMount));
    bool found = false;
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_NE(0u, list[i]->getMountId());
        if (list[i]->getMountId() == procMount) {
            found = true;
            EXPECT_EQ("/proc", str(list[i]->getMountPoint()));
            EXPECT_EQ(8u, list[i]->getFlags());
        }
    }
    EXPECT_TRUE(found);
    ASSERT_EQ(0, list.populateFromMountInfo("/nonexistent/mountinfo"));
    EXPECT_EQ(0u, list.size());
    EXPECT_EQ("/nonexistent/mountinfo: No such file or directory", list.unreadable());
}

OsiMountInfoT mountOf(unsigned p_Major, unsigned p_Minor, const std::string& p_Source,
                      const std::string& p_Type = "ext4", const std::string& p_MountPoint = "/nonexistent") {
    OsiMountInfoT mount;
    mount.m_Major = p_Major;
    mount.m_Minor = p_Minor;
    mount.m_Source = p_Source;
    mount.m_Type = p_Type;
    mount.m_MountPoint = p_MountPoint;
    return mount;
}

// The kernel's answer for a device number, whatever this /dev holds.
TEST(OsiMount, KernelBlockDevices) {
    struct stat info;
    ASSERT_EQ(0, stat("/proc", &info));
    EXPECT_FALSE(OsiKernelBlockDevice(mountOf(major(info.st_dev), minor(info.st_dev), "proc", "proc", "/proc")));
    EXPECT_FALSE(OsiKernelBlockDevice(mountOf(0, 0, "/dev/..")));
    EXPECT_FALSE(OsiKernelBlockDevice(mountOf(0, 0, "/dev/")));
    EXPECT_FALSE(OsiKernelBlockDevice(mountOf(1, 3, "/dev/null")));  // a character device's number
    EXPECT_FALSE(OsiKernelBlockDevice(mountOf(0, 99, "/dev/mapper/crypt", "btrfs", "/proc")));
    if (stat("/sys/dev/block/7:0", &info) == 0) {
        EXPECT_TRUE(OsiKernelBlockDevice(mountOf(7, 0, "/nonexistent/loop0")));
        EXPECT_TRUE(OsiKernelBlockDevice(mountOf(0, 99, "/dev/loop0", "btrfs")));  // by its name, as btrfs needs
    }
}

// A btrfs whose source names no device the kernel knows by that name (a
// /dev/mapper name before the kernel showed dm-N, a link of another /dev)
// is on the devices the kernel lists for it. A loop file's btrfs in a
// mount namespace of a child's own.
TEST(OsiMount, BtrfsOfAnyDeviceName) {
    if (geteuid() != 0) GTEST_SKIP() << "a loop mount needs root";
    if (access("/dev/loop-control", F_OK) != 0) GTEST_SKIP() << "this machine has no loop devices (/dev/loop-control)";
    if (access("/usr/sbin/mkfs.btrfs", X_OK) != 0 && access("/usr/bin/mkfs.btrfs", X_OK) != 0) {
        GTEST_FAIL() << "mkfs.btrfs is not installed (btrfs-progs; scripts/bootstrap test installs it)";
    }
    ASSERT_TRUE(testsupport::privateMountNamespace());
    cmntest::TempDirT dir;
    const std::string image = dir.file("fs.img"), top = dir.file("top");
    ASSERT_EQ(0, mkdir(top.c_str(), 0700));
    ASSERT_TRUE(cmntest::writeFile(image, ""));
    ASSERT_EQ(0, truncate(image.c_str(), 160 << 20)) << std::strerror(errno);
    ASSERT_EQ(0, testsupport::runTool({"mkfs.btrfs", "-q", image}, "", true).m_status);
    const cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 2;
        if (testsupport::runTool({"mount", "-o", "loop", image, top}, "", true).m_status != 0) return 3;
        int wrong = 0;
        for (const char* source : {"/dev/mapper/crypt", "/nonexistent/disk", "none"}) {
            if (!OsiKernelBlockDevice(mountOf(0, 99, source, "btrfs", top))) ++wrong;
        }
        // The same names on a mount of no device at all.
        if (testsupport::runTool({"mount", "-t", "tmpfs", "none", top}, "", true).m_status != 0) return 4;
        if (OsiKernelBlockDevice(mountOf(0, 99, "/dev/mapper/crypt", "btrfs", top))) ++wrong;
        return wrong == 0 ? 0 : 10 + wrong;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(0, result.m_code) << cmntest::readFile(dir.file("stdout")) << cmntest::readFile(dir.file("stderr"));
}

}  // namespace
