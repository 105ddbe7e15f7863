#include "tracker/trklib/TrkHardwareMessages.h"

#include "loglib/log_LogManagerC.h"

namespace {

const char* recordOf(ErrorT code) {
    switch (code) {
        case c_msgHWKeyMissing:
            return "\x01\x01" "w\x01" "WARNING: Registry key '%1$s' could not be opened";
        case c_msgHWProviderLoaded:
            return "\x01\x01" "i\x01" "Loaded %1$s provider for %2$s class";
        case c_msgHWProviderFailed:
            return "\x01\x01" "i\x01" "Failed to load %1$s provider for %2$s class: error %3$#lx";
        case c_msgHWClassFailed:
            return "\x01\x01" "w\x01" "WARNING: The %1$s provider of the %2$s class failed: error %3$#lx";
        default:
            return "\x01\x01" "i\x01" "%1$s";
    }
}

}  // namespace

void TrkHardwareLog(ErrorT code, const char* text1, const char* text2, unsigned long result) {
    (void)log_LogManagerC::Instance().Log('G', 0, code, recordOf(code), text1,
                                          text2 != nullptr ? text2 : "", result);
}
