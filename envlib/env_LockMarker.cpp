/*
 * Matches the end of a name against both suffixes; the strict length tests keep a bare "Fixed"
 * from counting.
 */
#include "envlib/env_LockMarker.h"

#include "envlib/env_Names.h"

BooleanT env_IsLockMarker(const StringC& p_Name) {
    const size_t length = p_Name.length();
    if (length > c_sFixedSuffix.length() &&
        p_Name.tail(c_sFixedSuffix.length()).equalCI(c_sFixedSuffix)) {
        return 1;
    }
    return length > c_sFxdSuffix.length() && p_Name.tail(c_sFxdSuffix.length()).equalCI(c_sFxdSuffix);
}
