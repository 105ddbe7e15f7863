#include "xmllib/XmlEnvironment.h"

#include <strings.h>

namespace {

xml_EnvironmentLookupT s_lookup = nullptr;

// Folders and machine names of the environment's defaults and the package
// and application cache folders; nothing a secret rule could match.
const char* const c_allowed[] = {"ComputerName",      "ComputerDomain",  "UserName",
                                 "TempDirectory",     "WinDirectory",    "SysDirectory",
                                 "ProgramFiles",      "AppDataFolder",   "CommonAppDataFolder",
                                 "PkgCacheDirectory", "CacheDirectory",  "PublicPkgCache",
                                 "PrivatePkgCache",   "CalloutPkgCache", "PublicAppCache",
                                 "PrivateAppCache",   "CalloutAppCache"};

}  // namespace

void xml_SetEnvironmentLookup(xml_EnvironmentLookupT lookup) { s_lookup = lookup; }

bool xml_IsEnvironmentEntity(const char* name) {
    if (name == nullptr) return false;
    for (const char* allowed : c_allowed) {
        if (strcasecmp(allowed, name) == 0) return true;
    }
    return false;
}

bool xml_EnvironmentEntity(const char* name, std::string& value) {
    if (s_lookup == nullptr || !xml_IsEnvironmentEntity(name)) return false;
    return s_lookup(name, value);
}
