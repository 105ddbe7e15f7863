#include "common/osilib/OSFileSystemCollectionC.h"

#include <mntent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "common/osilib/OsiMountInfo.h"
#include "common/string/api/UTF8C.h"

#if defined(__APPLE__)
#include "common/osilib/OsiMacOS.h"
#include "platform/macos/mac_PlatformI.h"
#endif

namespace {

StringC ascii(const char* text) { return StringC(text, StringC::CC_ASCII); }

StringC utf8(const char* text) { return StringC(text != nullptr ? text : "", StringC::CC_UTF8); }

bool isCdFileSystem(const StringC& fsType) {
    for (const char* name : {"iso9660", "cd9660", "hsfs", "udf"}) {
        if (fsType.equalCI(ascii(name))) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool OsiIsBlockDevice(const StringC& name) {
    UTF8C path(name);
    struct stat info;
    return stat(reinterpret_cast<const char*>(path.value()), &info) == 0 && S_ISBLK(info.st_mode);
}

unsigned long OsiMountFlags(const StringC& special, const StringC& fsType,
                            const std::function<bool(const StringC& name)>& isBlockDevice) {
    if (fsType.equalCI(ascii("proc"))) {
        return OSFileSystemC::FS_PROC;
    }
    if (special.startsWith(ascii("//"))) {
        return OSFileSystemC::FS_NETWORK;
    }
    if (special.startsWith(ascii("/"))) {
        if (!isBlockDevice(special)) {
            return 0;
        }
        return OSFileSystemC::FS_BLOCK_DEVICE |
               (isCdFileSystem(fsType) ? OSFileSystemC::FS_CDROM : 0);
    }
    return special.find(ascii(":/")) > 0 ? OSFileSystemC::FS_NETWORK : 0;
}

ErrorT OSFileSystemCollectionC::populate() {
#if defined(__APPLE__)
    m_Source = "getmntinfo";
    m_Unreadable.clear();
    return OsiMacPopulate(mac_RealPlatform(), *this);
#else
    destroyAll();
    m_Source.clear();
    m_Unreadable.clear();
    // The kernel's own table first: it names each mount's id and the
    // device number of its file system.
    if (readMountInfo(c_MountInfoPath)) return 0;
    m_Unreadable = std::string(c_MountInfoPath) + ": " + std::strerror(errno);
    for (const char* path : {"/etc/mtab", "/proc/self/mounts"}) {
        if (readTable(path)) {
            m_Unreadable.clear();
            return 0;
        }
        const int error = errno;
        m_Unreadable += (m_Unreadable.empty() ? "" : "; ") + std::string(path) + ": " + std::strerror(error);
    }
    return 0;
#endif
}

ErrorT OSFileSystemCollectionC::populateFromMountInfo(const std::string& path) {
    return populateWith(path, &OSFileSystemCollectionC::readMountInfo);
}

ErrorT OSFileSystemCollectionC::populateFrom(const std::string& path) {
    return populateWith(path, &OSFileSystemCollectionC::readTable);
}

ErrorT OSFileSystemCollectionC::populateWith(const std::string& path,
                                             bool (OSFileSystemCollectionC::*reader)(const std::string&)) {
    destroyAll();
    m_Source.clear();
    m_Unreadable.clear();
    if (!(this->*reader)(path)) m_Unreadable = path + ": " + std::strerror(errno);
    return 0;
}

void OSFileSystemCollectionC::addMount(const OsiMountInfoT& mount) {
    const StringC special = utf8(mount.m_Source.c_str());
    const StringC fsType = utf8(mount.m_Type.c_str());
    // What the kernel says of the device, and a node in /dev where /sys
    // is not there to ask.
    const auto isBlockDevice = [&mount](const StringC& name) {
        return OsiKernelBlockDevice(mount) || OsiIsBlockDevice(name);
    };
    RefM<OSFileSystemC> fs(new OSFileSystemC(special, utf8(mount.m_MountPoint.c_str()), fsType,
                                             OsiMountFlags(special, fsType, isBlockDevice)));
    struct stat info;
    if (stat(mount.m_MountPoint.c_str(), &info) == 0) fs->setDevice(info.st_dev);
    fs->setMountId(mount.m_MountId);
    add(fs);
}

bool OSFileSystemCollectionC::readMountInfo(const std::string& path) {
    const std::unique_ptr<FILE, int (*)(FILE*)> table(fopen(path.c_str(), "re"), fclose);
    if (!table) return false;
    m_Source = path;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, table.get())) > 0) {
        std::string_view text(line, static_cast<size_t>(length));
        if (text.back() == '\n') text.remove_suffix(1);
        OsiMountInfoT mount;
        if (OsiParseMountInfoLine(text, mount)) addMount(mount);
    }
    free(line);
    return true;
}

bool OSFileSystemCollectionC::readTable(const std::string& path) {
    FILE* table = setmntent(path.c_str(), "re");
    if (table == nullptr) {
        return false;
    }
    m_Source = path;
    struct mntent entry;
    std::vector<char> buffer(16384);
    while (getmntent_r(table, &entry, buffer.data(), static_cast<int>(buffer.size())) != nullptr) {
        const StringC special = utf8(entry.mnt_fsname);
        const StringC mountPoint = utf8(entry.mnt_dir);
        const StringC fsType = utf8(entry.mnt_type);
        RefM<OSFileSystemC> fs(new OSFileSystemC(special, mountPoint, fsType,
                                                 OsiMountFlags(special, fsType, OsiIsBlockDevice)));
        struct stat info;
        if (stat(entry.mnt_dir, &info) == 0) {
            fs->setDevice(info.st_dev);
        }
        add(fs);
    }
    endmntent(table);
    return true;
}
