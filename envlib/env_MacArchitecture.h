// The processor architecture on macOS, over the macOS layer: the name of
// the local CPU type's record, else uname's machine field. The macOS build
// of env_EnvDefaultBuilderC::SetArchitectureInfo uses it with the real
// layer; elsewhere it serves the tests over the fake one.
#pragma once

#include "common/string/api/StringC.h"

class mac_PlatformI;

// Empty when nothing answers.
StringC env_MacArchitecture(mac_PlatformI& p_oPlatform);
