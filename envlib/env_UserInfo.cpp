// The machine and user facts of the default builder: host and domain names,
// whether the user is the administrator, and the login name.
#include <netdb.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvDefaultBuilderC.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/env_Names.h"

namespace {

const size_t c_uNameBuffer = 1024;
const size_t c_uPasswdStep = 256;
const size_t c_uPasswdLimit = 1u << 20;

StringC sys8(const char* p_Text) { return StringC(p_Text, StringC::CC_SYS8); }

void setDirect(env_EnvironmentI& p_Env, const StringC& p_Name, const StringC& p_Value) {
    p_Env.Get(env_EnvOptsC(p_Name, env_EnvOptsC::options_default)).Set(p_Value);
}

// Splits a name with a dot after its first character into the host and the
// domain; false for any other name.
bool splitName(const StringC& p_Name, StringC& p_Host, StringC& p_Domain) {
    const ssize_t dot = p_Name.find(UCS4T('.'));
    if (dot <= 0) return false;
    p_Host = p_Name.head(static_cast<size_t>(dot));
    p_Domain = p_Name.substr(static_cast<size_t>(dot) + 1);
    return true;
}

// The looked-up official name or first alias that splits.
bool splitLookedUp(const StringC& p_Host, StringC& p_Name, StringC& p_Domain) {
    const char* text = p_Host.sys8();
    const struct hostent* entry = gethostbyname(text);
    p_Host.sys8Release(text);
    if (entry == nullptr) return false;
    if (entry->h_name != nullptr && splitName(sys8(entry->h_name), p_Name, p_Domain)) return true;
    for (char** alias = entry->h_aliases; alias != nullptr && *alias != nullptr; ++alias) {
        if (splitName(sys8(*alias), p_Name, p_Domain)) return true;
    }
    return false;
}

// getdomainname's answer, empty for none or "(none)".
StringC systemDomain() {
    char buffer[c_uNameBuffer];
    if (getdomainname(buffer, sizeof buffer) != 0) return StringC();
    buffer[sizeof buffer - 1] = '\0';
    const StringC domain = sys8(buffer);
    if (domain.equalCI(StringC("(none)", StringC::CC_ASCII))) return StringC();
    return domain;
}

// The login name of the user, or empty when there is no entry.
StringC loginName(uid_t p_Uid) {
    std::vector<char> buffer(c_uPasswdStep);
    for (;;) {
        struct passwd entry;
        struct passwd* found = nullptr;
        const int rc = getpwuid_r(p_Uid, &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < c_uPasswdLimit) {
            buffer.resize(buffer.size() + c_uPasswdStep);
            continue;
        }
        if (rc != 0 || found == nullptr || found->pw_name == nullptr) return StringC();
        return sys8(found->pw_name);
    }
}

}  // namespace

void env_EnvDefaultBuilderC::SetUserInfo(env_EnvironmentI& p_oEnv) {
    StringC domain;
    char buffer[c_uNameBuffer];
    if (gethostname(buffer, sizeof buffer) == 0) {
        buffer[sizeof buffer - 1] = '\0';
        const StringC host = sys8(buffer);
        StringC name;
        if (!splitName(host, name, domain) && !splitLookedUp(host, name, domain)) {
            name = host;
            domain = StringC();
        }
        // Linux allows a '/' in a host name: the names and folders made of
        // this one take '_' in its place, so that each stays one name.
        setDirect(p_oEnv, c_sComputerName,
                  name.transform(StringC("/", StringC::CC_ASCII), StringC("_", StringC::CC_ASCII), true));
    }
    if (domain.isEmpty()) domain = systemDomain();
    if (!domain.isEmpty()) {
        setDirect(p_oEnv, c_sOSComputerDomain, domain);
        setDirect(p_oEnv, c_sOSUserLogonDomain, domain);
    }
    const uid_t uid = geteuid();
    const StringC admin = uid == 0 ? c_sTrue : c_sFalse;
    setDirect(p_oEnv, c_sAdminUser, admin);
    setDirect(p_oEnv, c_sSystemUser, admin);
    if (uid == 0) {
        setDirect(p_oEnv, c_sUserName, StringC("system", StringC::CC_ASCII));
        return;
    }
    const StringC login = loginName(uid);
    if (!login.isEmpty()) setDirect(p_oEnv, c_sUserName, login);
}
