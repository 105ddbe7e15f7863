#include "common/reglib/GetRegValue.h"

#include "common/cmnlib/assert.h"
#include "common/comlib/JexStringTC.h"
#include "common/reglib/RegKeyC.h"
#include "common/reglib/StringRegValueC.h"
#include "common/string/api/Sys8C.h"

namespace {

// Reads name under the hive's key into *value; false when it is not there.
bool readFrom(const char* hive, const char* key, const char* name, StringC* value) {
    RegKeyC regKey(RegKeyC::StringToHKEY(hive), key, ERegView_Actual);
    JexBooleanT exists = false;
    if (regKey.ExistsKey(&exists).IsError() || !exists) return false;
    if (regKey.ExistsValue(name, &exists).IsError() || !exists) return false;
    StringRegValueC stringValue(StringRegValueC::TYPE_SZ);
    if (regKey.GetValue(name, &stringValue).IsError()) return false;
    JexStringT text = nullptr;
    (void)stringValue.GetData(&text);
    *value = StringC(text, StringC::CC_SYS8);
    JexStringTC::FreeJexStringT(text);
    return true;
}

}  // namespace

BooleanT GetRegValueFrom(const char* hive, StringC key, StringC name, StringC* value) {
    if (value == nullptr) {
        CMN_ASSERT_MSG(false, "p_sValue");
        return false;
    }
    Sys8C keyBytes(key);
    Sys8C nameBytes(name);
    return readFrom(hive, keyBytes.value(), nameBytes.value(), value);
}

BooleanT GetRegValue(StringC key, StringC name, StringC* value) {
    if (value == nullptr) {
        CMN_ASSERT_MSG(false, "p_sValue");
        return false;
    }
    Sys8C keyBytes(key);
    Sys8C nameBytes(name);
    return readFrom("HKCU", keyBytes.value(), nameBytes.value(), value) ||
           readFrom("HKLM", keyBytes.value(), nameBytes.value(), value);
}
