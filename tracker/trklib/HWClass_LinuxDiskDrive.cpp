#include "tracker/trklib/HWClass_LinuxDiskDrive.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "common/error/api/ResultCodes.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/Sys8C.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// The device opened for requests only: never blocking on a tray or a
// line, never inherited by a child.
int openDevice(const StringC& name) {
    Sys8C path(HWClass_LinuxDiskDrive::GetDevice(name));
    return open(path.value(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

StringC HWClass_LinuxDiskDrive::PartitionsFile() { return ascii("/proc/partitions"); }

StringC HWClass_LinuxDiskDrive::GetDevice(const StringC& p_DevName) {
    return StringC(ascii("/dev/"), p_DevName.transform(ascii("!"), ascii("/"), true));
}

StringArrayC HWClass_LinuxDiskDrive::DeviceNames(const StringArrayC& p_Lines) {
    StringArrayC names;
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        const StringArrayC fields = Fields(p_Lines[i], " \t", false);
        if (fields.size() >= 4) names.add(fields[3]);
    }
    return names;
}

JexResultT HWClass_LinuxDiskDrive::GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                                const PropertyMap&) {
    StringArrayC lines;
    const JexResultT read = ReadLines(PartitionsFile(), lines);
    if (read != 0) return read;
    return AddDevices(p_Inventory, p_Class, DeviceNames(lines));
}

JexResultT HWClass_LinuxDiskDrive::AddDevices(HWInstanceArray& p_Inventory, const StringC& p_Class,
                                              const StringArrayC& p_Names) {
    JexResultT result = 0;
    for (size_t i = 0; i < p_Names.size(); ++i) {
        const int fd = openDevice(p_Names[i]);
        if (fd < 0) continue;
        struct hd_geometry geometry;
        std::memset(&geometry, 0, sizeof geometry);
        if (ioctl(fd, HDIO_GETGEO, &geometry) != 0) {
            (void)close(fd);
            continue;
        }
        HWInstanceRef instance = new HWInstance(p_Class, p_Names[i], StringC());
        (void)PopulateInstance(instance);
        unsigned long long bytes = 0;
        if (!DeviceSize(fd, &bytes)) {
            result = toJexResult(c_errFailure);
        } else {
            instance->AddProperty(ascii("Size"), StringC::format(ascii("%llu"),
                                                                 ArgListC(static_cast<ULongLongT>(bytes))));
            p_Inventory.add(instance);
        }
        (void)close(fd);
    }
    return result;
}

bool HWClass_LinuxDiskDrive::DeviceSize(int p_Fd, unsigned long long* p_Bytes) {
    // The size in bytes whatever the logical sector size: BLKGETSIZE counts
    // 512-byte units, so its product with BLKSSZGET overstates 4Kn drives
    // eightfold.
    uint64_t bytes = 0;
    if (ioctl(p_Fd, BLKGETSIZE64, &bytes) != 0) return false;
    *p_Bytes = bytes;
    return true;
}

bool HWClass_LinuxDiskDrive::DeviceSize(const StringC& p_DevName, unsigned long long* p_Bytes) {
    const int fd = openDevice(p_DevName);
    if (fd < 0) return false;
    const bool known = DeviceSize(fd, p_Bytes);
    (void)close(fd);
    return known;
}

JexResultT HWClass_LinuxDiskDrive::PopulateInstance(HWInstanceRef p_Instance) {
    const JexResultT result = HWClass_Unix::PopulateInstance(p_Instance);
    const int fd = openDevice(p_Instance->GetName());
    if (fd < 0) return result;
    unsigned char identity[512];
    std::memset(identity, 0, sizeof identity);
    if (ioctl(fd, HDIO_GET_IDENTITY, identity) == 0) {
        p_Instance->AddProperty(ascii("SerialNumber"), ToStringCN(identity + 20, 20, StringC::CC_SYS8));
        p_Instance->AddProperty(ascii("ModelNumber"), ToStringCN(identity + 54, 40, StringC::CC_SYS8));
        p_Instance->AddProperty(ascii("FirmwareRevision"), ToStringCN(identity + 46, 8, StringC::CC_SYS8));
    }
    (void)close(fd);
    return result;
}
