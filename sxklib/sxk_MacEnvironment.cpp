#include "sxklib/sxk_MacEnvironment.h"

#include "platform/macos/mac_PlatformI.h"
#include "sxklib/sxk_VariableListC.h"

char** sxk_MacNewEnvironment(const sxk_VariableListC& p_oList, mac_PlatformI& p_oPlatform) {
    // Read at every call: setenv may have moved the array.
    return p_oList.NewEnvironmentOver(p_oPlatform.GetEnviron());
}
