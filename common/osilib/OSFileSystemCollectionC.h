// OSFileSystemCollectionC: the mounted file systems, in mount-table order.
#pragma once

#include <functional>
#include <string>

#include "common/containr/ArrayM.h"
#include "common/containr/RefM.h"
#include "common/error/api/ErrorTypes.h"
#include "common/osilib/OSFileSystemC.h"

class OSFileSystemCollectionC : public ArrayM<RefM<OSFileSystemC>> {
public:
    // Reads the mount table.
    OSFileSystemCollectionC() { (void)populate(); }

    // The list made anew from /etc/mtab, or from the kernel's own table
    // /proc/self/mounts when /etc/mtab cannot be opened (a chroot or a
    // container without it); on macOS from getmntinfo. Unreadable tables
    // leave it empty. 0.
    ErrorT populate();
    // The same from the mount table at path alone.
    ErrorT populateFrom(const std::string& path);

    // The table the list was read from; empty when none could be opened.
    const std::string& source() const { return m_Source; }
    // Why no table could be opened ("/etc/mtab: No such file or
    // directory; ..."); empty when one was.
    const std::string& unreadable() const { return m_Unreadable; }

private:
    // Reads the table at path into the list; false, with errno, when it
    // cannot be opened.
    bool readTable(const std::string& path);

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
