#include "common/osilib/OsiMacOS.h"

#include <cstdint>
#include <vector>

#include "common/osilib/OSFileSystemCollectionC.h"
#include "common/osilib/OSInfoC.h"
#include "common/string/api/ArgListC.h"
#include "platform/macos/mac_PlatformI.h"

namespace {

StringC formatRelease(long p_nMajor, long p_nMinor, long p_nBugFix) {
    ArgListC args;
    args << static_cast<int32_t>(p_nMajor) << static_cast<int32_t>(p_nMinor) << static_cast<int32_t>(p_nBugFix);
    return StringC::format(StringC("%ld.%ld.%ld", StringC::CC_ASCII), args);
}

StringC utf8(const std::string& p_sText) {
    return StringC(p_sText.c_str(), StringC::CC_UTF8);
}

}  // namespace

bool OsiMacRelease(mac_PlatformI& p_oPlatform, StringC& p_sRelease) {
    long major = 0;
    long minor = 0;
    long bugFix = 0;
    if (p_oPlatform.Gestalt(mac_Selector("sys1"), major) == 0 && p_oPlatform.Gestalt(mac_Selector("sys2"), minor) == 0 &&
        p_oPlatform.Gestalt(mac_Selector("sys3"), bugFix) == 0) {
        p_sRelease = formatRelease(major, minor, bugFix);
        return true;
    }
    long v = 0;
    if (p_oPlatform.Gestalt(mac_Selector("sysv"), v) != 0) {
        return false;
    }
    p_sRelease = formatRelease(((v >> 12) & 15) * 10 + ((v >> 8) & 15), (v >> 4) & 15, v & 15);
    return true;
}

void OsiMacDescribe(mac_PlatformI& p_oPlatform, OSInfoC& p_oInfo) {
    p_oInfo.m_OSString = StringC("UNKNOWN", StringC::CC_ASCII);
    std::string sysName;
    std::string machine;
    if (p_oPlatform.Uname(sysName, machine)) {
        p_oInfo.m_OSString = StringC(sysName.c_str(), StringC::CC_SYS8);
    }
    p_oInfo.m_CIMOSType = OSInfoC::CIM_OS_TYPE_MACOS;
    p_oInfo.m_OSDistributorId = StringC();
    p_oInfo.m_OSDescription = StringC();
    // Empty when Gestalt does not answer.
    p_oInfo.m_OSRelease = StringC();
    OsiMacRelease(p_oPlatform, p_oInfo.m_OSRelease);
}

ErrorT OsiMacPopulate(mac_PlatformI& p_oPlatform, OSFileSystemCollectionC& p_oList) {
    p_oList.destroyAll();
    std::vector<mac_MountT> mounts;
    if (p_oPlatform.GetMountInfo(mounts) <= 0) {
        return 0;
    }
    for (const mac_MountT& mount : mounts) {
        const StringC special = utf8(mount.m_sFrom);
        const StringC fsType = utf8(mount.m_sType);
        const auto isBlockDevice = [&p_oPlatform, &mount](const StringC&) {
            return p_oPlatform.IsBlockDevice(mount.m_sFrom);
        };
        RefM<OSFileSystemC> fs(
            new OSFileSystemC(special, utf8(mount.m_sOn), fsType, OsiMountFlags(special, fsType, isBlockDevice)));
        uint64_t device = 0;
        if (p_oPlatform.DeviceOf(mount.m_sOn, device)) {
            fs->setDevice(device);
        }
        p_oList.add(fs);
    }
    return 0;
}
