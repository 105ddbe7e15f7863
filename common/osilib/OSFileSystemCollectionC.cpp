#include "common/osilib/OSFileSystemCollectionC.h"

#include <mntent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <vector>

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

ErrorT OSFileSystemCollectionC::populateFrom(const std::string& path) {
    destroyAll();
    m_Source.clear();
    m_Unreadable.clear();
    if (!readTable(path)) m_Unreadable = path + ": " + std::strerror(errno);
    return 0;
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
