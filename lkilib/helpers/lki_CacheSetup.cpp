#include "lkilib/helpers/lki_CacheSetup.h"

#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "lkilib/helpers/lki_Helpers.h"
#include "sxklib/SXContextC.h"
#include "sxklib/sxk_FileIteratorC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

}  // namespace

std::string lki_TaskValue(const char* p_sName) {
    if (!SXContextC::Current().HasEnv()) return std::string();
    EnvPreferencesC prefs(&SXContextC::Current().GetEnv());
    if (!prefs.Exists(ascii(p_sName))) return std::string();
    const StringC value = prefs.GetValue(ascii(p_sName), 1);
    return std::string(reinterpret_cast<const char*>(value.utf8()), value.utf8Bytes());
}

bool lki_AccessAllowed(const char* p_sName) { return lki_TaskValue(p_sName) != "NoAccess"; }

void lki_SetTaskValue(const char* p_sName, const std::string& p_sValue) {
    if (!SXContextC::Current().HasEnv()) return;
    SXContextC::Current().GetEnv().Get(env_EnvOptsC(ascii(p_sName), 0)).Set(StringC(p_sValue.c_str(), StringC::CC_UTF8));
}

bool lki_MakeDir(const std::string& p_sDir) {
    if (!sxk_FileIteratorC::IsValidDir(p_sDir.c_str())) sxk_FileIteratorC::MkDirTree(p_sDir.c_str());
    return sxk_FileIteratorC::IsValidDir(p_sDir.c_str());
}

std::string lki_UserStoreDir() {
    const std::string user = lki_TaskValue("UserAccountName");
    return lki_IsStoreDirName(StringC(user.c_str(), StringC::CC_UTF8)) ? user : std::string();
}
