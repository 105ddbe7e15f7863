// The macOS layer for the tests on Linux: every answer is set by the test.
// Selectors, CPU types, block devices and mount-point devices not set fail.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/macos/mac_PlatformI.h"

class mac_FakePlatformC : public mac_PlatformI {
public:
    mac_FakePlatformC() { SetEnviron({}); }

    long Gestalt(uint32_t p_nSelector, long& p_nValue) override;
    int GetMountInfo(std::vector<mac_MountT>& p_oMounts) override;
    bool GetLocalArchInfo(int& p_nCpuType) override;
    bool GetArchInfoFromCpuType(int p_nCpuType, std::string& p_sName) override;
    char** GetEnviron() override { return m_oEnvironPointers.data(); }
    bool Uname(std::string& p_sSysName, std::string& p_sMachine) override;
    bool IsBlockDevice(const std::string& p_sPath) override { return m_oBlockDevices.count(p_sPath) != 0; }
    bool DeviceOf(const std::string& p_sPath, uint64_t& p_nDevice) override;

    // Replaces the environment array with a new one (as setenv may).
    void SetEnviron(const std::vector<std::string>& p_oEntries);

    std::map<uint32_t, long> m_oGestalt;
    std::vector<mac_MountT> m_oMounts;
    std::set<std::string> m_oBlockDevices;
    std::map<std::string, uint64_t> m_oDevices;
    bool m_bHasLocalArch = false;
    int m_nLocalCpuType = 0;
    std::map<int, std::string> m_oArchNames;
    bool m_bUnameWorks = true;
    std::string m_sSysName = "Darwin";
    std::string m_sMachine = "x86_64";

private:
    std::vector<std::string> m_oEnviron;
    std::vector<char*> m_oEnvironPointers;
};
