// OSFileSystemCollectionC: the mounted file systems, in mount-table order.
#pragma once

#include <functional>
#include <string>

#include "common/containr/ArrayM.h"
#include "common/containr/RefM.h"
#include "common/error/api/ErrorTypes.h"
#include "common/osilib/OSFileSystemC.h"

struct OsiMountInfoT;

class OSFileSystemCollectionC : public ArrayM<RefM<OSFileSystemC>> {
public:
    // Reads the mount table.
    OSFileSystemCollectionC() { (void)populate(); }

    static constexpr const char* c_MountInfoPath = "/proc/self/mountinfo";

    // The list made anew from the kernel's table of mounts with their ids
    // (/proc/self/mountinfo); where that cannot be opened (no /proc), from
    // /etc/mtab, or the kernel's /proc/self/mounts when /etc/mtab cannot
    // be opened either; on macOS from getmntinfo. Unreadable tables leave
    // it empty. 0.
    ErrorT populate();
    // The same from the mount table (mtab format) at path alone.
    ErrorT populateFrom(const std::string& path);
    // The same from a table in mountinfo format at path alone.
    ErrorT populateFromMountInfo(const std::string& path);

    // The table the list was read from; empty when none could be opened.
    const std::string& source() const { return m_Source; }
    // Why no table could be opened ("/proc/self/mountinfo: No such file
    // or directory; ..."); empty when one was.
    const std::string& unreadable() const { return m_Unreadable; }

private:
    // Reads the table at path into the list; false, with errno, when it
    // cannot be opened.
    bool readTable(const std::string& path);
    // The same for a table in mountinfo format; lines that do not read
    // are passed over.
    bool readMountInfo(const std::string& path);
    void addMount(const OsiMountInfoT& mount);
    // The list made anew with reader from path alone.
    ErrorT populateWith(const std::string& path, bool (OSFileSystemCollectionC::*reader)(const std::string&));

    std::string m_Source;
    std::string m_Unreadable;
};

// The flags of a mount-table entry: proc file systems, SMB shares
// (//server/share) and host:/path resources, block devices and among them
// CD and DVD file systems. isBlockDevice tells whether a name that starts
// with '/' names a block device.
unsigned long OsiMountFlags(const StringC& special, const StringC& fsType,
                            const std::function<bool(const StringC& name)>& isBlockDevice);

// Whether stat of name succeeds and shows a block device.
bool OsiIsBlockDevice(const StringC& name);
