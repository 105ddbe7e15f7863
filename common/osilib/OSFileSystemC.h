// OSFileSystemC: one mounted file system as the mount table names it.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "common/containr/RefCountC.h"
#include "common/string/api/StringC.h"

class OSFileSystemC : public RefCountC {
public:
    // Bits of m_Flags.
    enum {
        FS_BLOCK_DEVICE = 1,
        FS_NETWORK = 2,
        FS_CDROM = 4,  // CD or DVD
        FS_PROC = 8,
    };

    OSFileSystemC(const StringC& special, const StringC& mountPoint, const StringC& fsType,
                  unsigned long flags)
        : m_Special(special), m_MountPoint(mountPoint), m_FSType(fsType), m_Flags(flags) {}

    const StringC& getSpecial() const { return m_Special; }
    const StringC& getMountPoint() const { return m_MountPoint; }
    const StringC& getFSType() const { return m_FSType; }
    unsigned long getFlags() const { return m_Flags; }
    dev_t getDevice() const { return m_Device; }
    void setSpecial(const StringC& special) { m_Special = special; }
    void setMountPoint(const StringC& mountPoint) { m_MountPoint = mountPoint; }
    void setFSType(const StringC& fsType) { m_FSType = fsType; }
    void setFlags(unsigned long flags) { m_Flags = flags; }
    void setDevice(dev_t device) { m_Device = device; }
    uint64_t getMountId() const { return m_MountId; }
    void setMountId(uint64_t mountId) { m_MountId = mountId; }

    StringC m_Special;     // the device or resource
    StringC m_MountPoint;  // the directory it is mounted on
    StringC m_FSType;
    unsigned long m_Flags;
    dev_t m_Device = 0;  // of the mount point; 0 when it cannot be had
    // The kernel's id of the mount (/proc/self/mountinfo); 0 when the
    // table read gives none.
    uint64_t m_MountId = 0;
};
