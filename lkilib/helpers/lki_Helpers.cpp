#include "lkilib/helpers/lki_Helpers.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <vector>

#include "common/file/FileNameC.h"
#include "common/netlib/URLC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_Conversions.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/SxlEnvParamI.h"
#include "sxklib/SXContextC.h"

namespace {

const size_t c_hostNameBuffer = 1024;
const size_t c_passwdStep = 256;

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

StringC taskValue(const char* p_Name) {
    const env_EnvironmentI& env = SXContextC::Current().GetEnv();
    return env.Get(env_EnvOptsC(ascii(p_Name), env_EnvOptsC::options_default)).Get();
}

BooleanT taskFlag(const char* p_Name) {
    return env_FunStrToBoolC()(taskValue(p_Name), 0);
}

BooleanT accessAllowed(const char* p_Name) { return taskValue(p_Name) != ascii("NoAccess"); }

}  // namespace

BooleanT lki_HaveSysAdminPrivileges() { return geteuid() == 0 ? 1 : 0; }

BooleanT lki_MultiUserEnvironment() { return 1; }

BooleanT lki_CanModifyPrivate() { return 1; }

BooleanT lki_CanModifyPublic() { return geteuid() == 0 ? 1 : 0; }

StringC lki_ExtractHostName(URLC const& p_Url, BooleanT& p_IsLocalDir) {
    p_IsLocalDir = 0;
    StringC result;
    if (*p_Url.Host() != '\0') {
        result = StringC(p_Url.Host(), StringC::CC_SYS8);
    }
    if (result.isEmpty() && *p_Url.File() != '\0') {
        char* native = p_Url.ToNative();
        const FileNameC name(StringC(native != nullptr ? native : "", StringC::CC_SYS8));
        delete[] native;
        if (!(name.isUNC() && name.numComponents() > 0)) {
            p_IsLocalDir = 1;
        }
    }
    return result;
}

JexStringC lki_ShortMachineName(const char* p_HostName) {
    std::string name(p_HostName);
    // A '.' in first place does not end the name: ".a.b" gives ".a".
    const size_t dot = name.find('.', 1);
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return JexStringC(name.c_str());
}

JexStringC lki_GetMachineName() {
    char name[c_hostNameBuffer + 1] = {};
    if (gethostname(name, c_hostNameBuffer) != 0) {
        return JexStringC("localhost");
    }
    return lki_ShortMachineName(name);
}

JexStringC lki_GetUserName() {
    const uid_t uid = geteuid();
    if (uid == 0) {
        return JexStringC("system");
    }
    std::vector<char> buffer(c_passwdStep);
    struct passwd entry;
    struct passwd* found = nullptr;
    int rc;
    while ((rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
        buffer.resize(buffer.size() + c_passwdStep);
    }
    if (rc != 0 || found == nullptr) {
        return JexStringC();
    }
    return JexStringC(found->pw_name);
}

BooleanT lki_MultiUserSupport() { return taskFlag("MultiUserSupport"); }

BooleanT lki_CanModifyProfile(JexStringC const& p_sProfile) {
    const std::string profile(p_sProfile.c_str());
    if (profile == "Public") {
        return accessAllowed("PublicAppAccess") ? taskFlag("CanModifyPublic") : 0;
    }
    if (profile == "Private") {
        return accessAllowed("PrivateAppAccess") && lki_MultiUserSupport()
                   ? taskFlag("CanModifyPrivate")
                   : 0;
    }
    return 0;
}

BooleanT lki_IsStoreDirName(StringC const& p_sName) {
    if (p_sName.isEmpty()) return 0;
    if (p_sName == StringC(".", StringC::CC_ASCII) || p_sName == StringC("..", StringC::CC_ASCII)) return 0;
    return p_sName.find(static_cast<UCS4T>('/')) < 0 && p_sName.find(static_cast<UCS4T>(0)) < 0;
}
