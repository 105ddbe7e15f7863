// HWClass_LinuxDiskDrive: the block devices of /proc/partitions that
// answer the geometry request, whole disks and partitions, with their size
// in bytes and, for ATA drives, serial number, model and firmware.
#pragma once

#include "tracker/trklib/HWClass_Unix.h"

class HWClass_LinuxDiskDrive : public HWClass_Unix {
public:
    // 0x80000001 when the list cannot be read or a device answers the
    // geometry request but not the size request (that device is left out
    // and the listing goes on); else 0.
    JexResultT GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                            const PropertyMap& p_Params) override;
    // "Name", and the identity texts when the device answers HDIO_GET_IDENTITY.
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;

    static StringC PartitionsFile();
    // "/dev/" and the name, a '!' standing for '/' (cciss!c0d0).
    static StringC GetDevice(const StringC& p_DevName);
    // The device names of the list's lines: the fourth field of each line
    // of at least four.
    static StringArrayC DeviceNames(const StringArrayC& p_Lines);
    // The size in bytes of an open device (BLKGETSIZE64); false when the
    // request fails.
    static bool DeviceSize(int p_Fd, unsigned long long* p_Bytes);
    // The same of a named device; false when it cannot be opened.
    static bool DeviceSize(const StringC& p_DevName, unsigned long long* p_Bytes);
    // The instances of the named devices.
    JexResultT AddDevices(HWInstanceArray& p_Inventory, const StringC& p_Class,
                          const StringArrayC& p_Names);
};
