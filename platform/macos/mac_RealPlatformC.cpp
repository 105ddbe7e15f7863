// The real macOS layer: one system call per operation and no logic. Built
// only on macOS; the declarations come from the system's own headers.
#if defined(__APPLE__)

#include <CoreServices/CoreServices.h>
#include <crt_externs.h>
#include <mach-o/arch.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include "platform/macos/mac_PlatformI.h"

namespace {

class RealPlatformT : public mac_PlatformI {
public:
    // On failure p_nValue is still written: it gets the local's starting 0 unless the system call
    // stored something, so callers must test the result and not the value.
    long Gestalt(uint32_t p_nSelector, long& p_nValue) override {
        SInt32 value = 0;
        // The leading :: is needed, since the plain name would find this member function. The
        // system call writes a 32-bit SInt32, hence the local instead of the caller's long, which
        // is wider on 64-bit builds.
        const OSErr result = ::Gestalt(static_cast<OSType>(p_nSelector), &value);
        p_nValue = value;
        return result;
    }
    int GetMountInfo(std::vector<mac_MountT>& p_oMounts) override {
        struct statfs* records = nullptr;
        // The records stay the property of the system library and must not be freed here.
        const int count = getmntinfo(&records, 0);
        p_oMounts.clear();
        for (int i = 0; i < count; ++i) {
            p_oMounts.push_back({records[i].f_mntfromname, records[i].f_mntonname, records[i].f_fstypename});
        }
        return count > 0 ? count : 0;
    }
    bool GetLocalArchInfo(int& p_nCpuType) override {
        const NXArchInfo* info = NXGetLocalArchInfo();
        // A failed lookup leaves the output argument as the caller had it.
        if (info == nullptr) return false;
        p_nCpuType = info->cputype;
        return true;
    }
    bool GetArchInfoFromCpuType(int p_nCpuType, std::string& p_sName) override {
        const NXArchInfo* info = NXGetArchInfoFromCpuType(p_nCpuType, -1);
        if (info == nullptr || info->name == nullptr) return false;
        p_sName = info->name;
        return true;
    }
    char** GetEnviron() override { return *_NSGetEnviron(); }
    bool Uname(std::string& p_sSysName, std::string& p_sMachine) override {
        struct utsname names;
        if (uname(&names) != 0) return false;
        p_sSysName = names.sysname;
        p_sMachine = names.machine;
        return true;
    }
    bool IsBlockDevice(const std::string& p_sPath) override {
        struct stat info;
        // A failing stat ends the test before st_mode, then unset, is read. stat follows symbolic
        // links, so a link to a block device counts too.
        return stat(p_sPath.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
    }
    bool DeviceOf(const std::string& p_sPath, uint64_t& p_nDevice) override {
        struct stat info;
        if (stat(p_sPath.c_str(), &info) != 0) return false;
        p_nDevice = static_cast<uint64_t>(info.st_dev);
        return true;
    }
};

}  // namespace

mac_PlatformI& mac_RealPlatform() {
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static RealPlatformT s_platform;
    return s_platform;
}

#endif
