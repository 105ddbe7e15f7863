#include "platform/macos/fake/mac_FakePlatformC.h"

namespace {

const long c_nGestaltUndefinedSelector = -5551;

}  // namespace

long mac_FakePlatformC::Gestalt(uint32_t p_nSelector, long& p_nValue) {
    const auto found = m_oGestalt.find(p_nSelector);
    if (found == m_oGestalt.end()) {
        return c_nGestaltUndefinedSelector;
    }
    p_nValue = found->second;
    return 0;
}

int mac_FakePlatformC::GetMountInfo(std::vector<mac_MountT>& p_oMounts) {
    p_oMounts = m_oMounts;
    return static_cast<int>(p_oMounts.size());
}

bool mac_FakePlatformC::GetLocalArchInfo(int& p_nCpuType) {
    if (!m_bHasLocalArch) return false;
    p_nCpuType = m_nLocalCpuType;
    return true;
}

bool mac_FakePlatformC::GetArchInfoFromCpuType(int p_nCpuType, std::string& p_sName) {
    const auto found = m_oArchNames.find(p_nCpuType);
    if (found == m_oArchNames.end()) return false;
    p_sName = found->second;
    return true;
}

bool mac_FakePlatformC::Uname(std::string& p_sSysName, std::string& p_sMachine) {
    if (!m_bUnameWorks) return false;
    p_sSysName = m_sSysName;
    p_sMachine = m_sMachine;
    return true;
}

bool mac_FakePlatformC::DeviceOf(const std::string& p_sPath, uint64_t& p_nDevice) {
    const auto found = m_oDevices.find(p_sPath);
    if (found == m_oDevices.end()) return false;
    p_nDevice = found->second;
    return true;
}

void mac_FakePlatformC::SetEnviron(const std::vector<std::string>& p_oEntries) {
    m_oEnviron = p_oEntries;
    m_oEnvironPointers.clear();
    for (std::string& entry : m_oEnviron) m_oEnvironPointers.push_back(&entry[0]);
    m_oEnvironPointers.push_back(nullptr);
}
