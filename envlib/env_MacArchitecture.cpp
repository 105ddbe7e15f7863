/*
 * Asks for the CPU type's record first and turns to Uname only when that gives no name.
 */
#include "envlib/env_MacArchitecture.h"

#include <string>

#include "platform/macos/mac_PlatformI.h"

StringC env_MacArchitecture(mac_PlatformI& p_oPlatform) {
    std::string name;
    int cpuType = 0;
    if (p_oPlatform.GetLocalArchInfo(cpuType)) {
        p_oPlatform.GetArchInfoFromCpuType(cpuType, name);
    }
    if (name.empty()) {
        std::string sysName;
        if (!p_oPlatform.Uname(sysName, name)) {
            // A failed call must yield the empty answer, whatever it left in name.
            name.clear();
        }
    }
    return StringC(name.c_str(), StringC::CC_SYS8);
}
