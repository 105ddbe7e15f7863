// AltRegKeyC: names the configuration value that holds an alternate hive
// path. Kept as a declaration of the configuration interface: nothing in
// this system relocates keys, so construction records nothing.
#pragma once

#include "common/string/api/StringC.h"

class AltRegKeyC {
public:
    AltRegKeyC(StringC /*_path*/, StringC /*_name*/, BooleanT /*_searchHKCU*/) {}
    // Frees the process-wide alternate key texts and sets them to null.
    static void ResetKeys();
};
