// The macOS system calls the macOS variants use, behind one interface so
// that their logic also runs, over a fake, on Linux. The real layer
// (mac_RealPlatform, macOS only) makes one call per operation; the fake
// (mac_FakePlatformC, tests only) answers what a test set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One mounted file system, copied out of the system's buffer.
struct mac_MountT {
    std::string m_sFrom;  // mounted-from name (the special name)
    std::string m_sOn;    // mount point
    std::string m_sType;  // file-system type name
};

class mac_PlatformI {
public:
    virtual ~mac_PlatformI() {}

    // Gestalt(selector): 0 with the value on success, else the error.
    virtual long Gestalt(uint32_t p_nSelector, long& p_nValue) = 0;
    // getmntinfo with the flags 0: every record copied before anything else
    // runs (the system reuses its buffer). The number of records.
    virtual int GetMountInfo(std::vector<mac_MountT>& p_oMounts) = 0;
    // NXGetLocalArchInfo: true with the record's CPU type.
    virtual bool GetLocalArchInfo(int& p_nCpuType) = 0;
    // NXGetArchInfoFromCpuType(type, -1): true with the record's name.
    virtual bool GetArchInfoFromCpuType(int p_nCpuType, std::string& p_sName) = 0;
    // The array _NSGetEnviron points to now; read it at each use, since
    // setenv can move it.
    virtual char** GetEnviron() = 0;
    // uname: true with the system name and the machine.
    virtual bool Uname(std::string& p_sSysName, std::string& p_sMachine) = 0;
    // Whether stat of the path succeeds and shows a block device.
    virtual bool IsBlockDevice(const std::string& p_sPath) = 0;
    // stat of the path: true with its device number.
    virtual bool DeviceOf(const std::string& p_sPath, uint64_t& p_nDevice) = 0;
};

// A four-character Gestalt selector such as 'sys1' from its first four
// characters.
constexpr uint32_t mac_SelectorOf(const char* p_sName) {
    return static_cast<uint32_t>(static_cast<unsigned char>(p_sName[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(p_sName[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(p_sName[2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(p_sName[3]));
}

constexpr uint32_t mac_Selector(const char (&p_acName)[5]) {
    return mac_SelectorOf(p_acName);
}

#if defined(__APPLE__)
// The system's own calls; one process-wide object.
mac_PlatformI& mac_RealPlatform();
#endif
