// The operating-system names of the default builder.
#include <cstdio>

#include "common/cmnlib/assert.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/error/api/ResultCodes.h"
#include "common/osilib/OSInfoC.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_DefaultTexts.h"
#include "envlib/env_EnvDefaultBuilderC.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/env_Names.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// Null for a kind not listed; GetOSVersion then puts its own text in place.
const char* kindName(int p_Kind) {
    switch (p_Kind) {
        case OSVersionInfoC::OS_MSDOS: return "DOS";
        case OSVersionInfoC::OS_WIN16: return "Win31";
        case OSVersionInfoC::OS_WIN32_WINDOWS: return "Win95";
        case OSVersionInfoC::OS_WIN32_NT: return "WinNT";
        case OSVersionInfoC::OS_MAC: return "Mac OS X";
        case OSVersionInfoC::OS_OS2: return "OS/2";
        case OSVersionInfoC::OS_AIX: return "AIX";
        case OSVersionInfoC::OS_HPUX: return "HP-UX";
        case OSVersionInfoC::OS_LINUX: return "Linux";
        case OSVersionInfoC::OS_SUNOS: return "SunOS";
        default: return nullptr;
    }
}

// The distributor ids the product knows without configuration.
const char* builtInNames(const StringC& p_Id) {
    static const struct {
        const char* m_id;
        const char* m_names;
    } rows[] = {
        {"CentOS", "RedHat"},
        {"Fedora", "RedHat;Fedora Core"},
        {"FedoraCore", "RedHat;Fedora Core"},
        {"RedHatEnterpriseAS", "RedHat;RedHat Enterprise Linux AS"},
        {"RedHatEnterpriseES", "RedHat;RedHat Enterprise Linux ES"},
        {"RedHatEnterpriseWS", "RedHat;RedHat Enterprise Linux WS"},
        {"RedHatEnterpriseClient", "RedHat;RedHat Enterprise Linux WS"},
        {"RedHatEnterpriseServer", "RedHat;RedHat Enterprise Linux ES"},
        {"SUSE LINUX", "SuSE;SuSE Linux;openSUSE"},
    };
    // Ids match ignoring case, and the whole id must match, so "Fedora" and "FedoraCore" need a
    // row each.
    for (const auto& row : rows) {
        if (p_Id.equalCI(ascii(row.m_id))) return row.m_names;
    }
    return nullptr;
}

}  // namespace

// Extends the list the caller has begun: "Linux" with the id "Fedora" and no configured row
// becomes "Linux;RedHat;Fedora Core;Fedora". The id comes last and keeps the spelling it was given
// in.
void GetOSNameMap(StringC p_sDistributorId, StringC& p_OSNames) {
    ConfigurationI* configuration = getConfiguration(1);
    ConfRegistryI* registry = configuration != nullptr ? configuration->registry() : nullptr;
    StringC configured;
    // Starts as a failure, so that a missing configuration or registry leads to the built-in
    // names, just as a failed read does.
    ErrorT rc = c_errFailure;
    if (registry != nullptr) {
        const StringC key = EnvMSWPreferencesC::GetProductSubkey(EnvMSWPreferencesC::s_Common) +
                            ascii("\\OSNameMap");
        rc = registry->ReadString(HKEY_LOCAL_MACHINE, key, p_sDistributorId, &configured);
    }
    StringC extra;
    // The built-in names serve only when the read failed. A row that is present but empty adds
    // nothing, which lets the configuration switch off the built-in names of an id.
    if (failed(rc)) {
        if (const char* names = builtInNames(p_sDistributorId)) extra = ascii(names) + ascii(";");
    } else if (!configured.isEmpty()) {
        extra = configured + ascii(";");
    }
    // Each extra part brings its own closing semicolon, so an empty one leaves no doubled
    // separator.
    p_OSNames = p_OSNames + ascii(";") + extra + p_sDistributorId;
}

// The release text wins whenever there is one; otherwise the numbers fill a four-part version, so
// 2 and 6 give "2,6,0,0".
StringC env_OSVersionText(const StringC& p_Release, int p_Major, int p_Minor) {
    if (!p_Release.isEmpty()) return p_Release;
    char text[32];
    // Two 32-bit numbers take at most 11 characters each; with the five fixed ones and the
    // terminator that is 28 of the 32 bytes.
    snprintf(text, sizeof text, "%d,%d,0,0", p_Major, p_Minor);
    return ascii(text);
}

void GetOSVersion(env_EnvironmentI& p_Env, StringC& p_OS, StringC& p_OSVers, StringC& p_OSNames) {
    OSInfoC* info = OSInfoC::Current();
    const char* name = kindName(info->OS());
    // The substitute name keeps a null from reaching ascii should assertFatal return.
    if (name == nullptr) {
        assertFatal("Unsupported platform", "endefb_s", __LINE__);
        name = "unknown";
    }
    p_OS = ascii(name);
    p_OSNames = p_OS;
    p_OSVers = env_OSVersionText(info->getOSRelease(), info->Major(), info->Minor());
    const StringC id = info->getOSDistributorId();
    // Without a distributor id the names stay at the kind name alone, and the distributor variable
    // is not touched.
    if (!id.isEmpty()) {
        // p_OSNames must already hold the kind name here, because GetOSNameMap appends to it.
        GetOSNameMap(id, p_OSNames);
        p_Env.Get(env_EnvOptsC(c_sOSDistributorId, env_EnvOptsC::options_default)).Set(id);
    }
}
