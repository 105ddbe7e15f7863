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

    // The list made anew from /etc/mtab (on macOS from getmntinfo); an
    // unreadable table leaves it empty. 0.
    ErrorT populate();
    // The same from the mount table at path.
    ErrorT populateFrom(const std::string& path);
};

// The flags of a mount-table entry: proc file systems, SMB shares
// (//server/share) and host:/path resources, block devices and among them
// CD and DVD file systems. isBlockDevice tells whether a name that starts
// with '/' names a block device.
unsigned long OsiMountFlags(const StringC& special, const StringC& fsType,
                            const std::function<bool(const StringC& name)>& isBlockDevice);

// Whether stat of name succeeds and shows a block device.
bool OsiIsBlockDevice(const StringC& name);
