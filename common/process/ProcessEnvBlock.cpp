#include "common/process/ProcessEnvBlock.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/cmnlib/CmnUserEntry.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"

extern char** environ;

namespace {

std::string sys8Text(const StringC& text) {
    const char* bytes = text.sys8();
    std::string out(bytes != nullptr ? bytes : "", text.sys8Bytes());
    text.sys8Release(bytes);
    return out;
}

// The name part of NAME=value; the whole entry when it holds no '='.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

void setVariable(std::vector<std::string>& env, const std::string& entry) {
    const std::string prefix = nameOf(entry) + "=";
    for (std::string& existing : env) {
        if (existing.compare(0, prefix.size(), prefix) == 0) {
            existing = entry;
            return;
        }
    }
    env.push_back(entry);
}

}  // namespace

bool IsSecretVariableName(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"password", "key", "authentication"}) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> BuildChildEnvironment(const std::vector<std::string>& base,
                                               const StringArrayC* entries, BooleanT augment,
                                               std::vector<std::string>* dropped) {
    std::vector<std::string> env;
    if (entries == nullptr || augment) env = base;
    if (entries != nullptr) {
        for (size_t i = 0; i < entries->size(); ++i) {
            std::string entry = sys8Text((*entries)[i]);
            if (!augment) {
                env.push_back(entry);
            } else if (entry.find('=') != std::string::npos && entry[0] != '=') {
                setVariable(env, entry);
            }
        }
    }
    std::vector<std::string> kept;
    kept.reserve(env.size());
    for (std::string& entry : env) {
        if (IsSecretVariableName(nameOf(entry))) {
            if (dropped != nullptr) {
                dropped->push_back(nameOf(entry));
            }
        } else {
            kept.push_back(std::move(entry));
        }
    }
    return kept;
}

namespace {

// The locale entries the child keeps: LANG and every LC_ variable.
bool isLocaleEntry(const std::string& entry) {
    const std::string name = nameOf(entry);
    return name == "LANG" || name.compare(0, 3, "LC_") == 0;
}

constexpr const char* c_systemPath = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";

// What every child starts with: the system PATH, p_Locale, and HOME (when
// it is known), USER and LOGNAME (when p_Name is not empty).
std::vector<std::string> childEnvironment(const std::vector<std::string>& p_Locale,
                                          const std::string& p_Name, const std::string& p_Home) {
    std::vector<std::string> env = {c_systemPath};
    env.insert(env.end(), p_Locale.begin(), p_Locale.end());
    if (!p_Home.empty()) env.push_back("HOME=" + p_Home);
    if (!p_Name.empty()) {
        env.push_back("USER=" + p_Name);
        env.push_back("LOGNAME=" + p_Name);
    }
    return env;
}

}  // namespace

std::vector<std::string> ChildBaseEnvironment() {
    const CmnUserEntryT user = CmnUserById(geteuid());
    return childEnvironment({"LANG=C", "LC_ALL=C"}, user.m_Name, user.m_Home);
}

std::vector<std::string> BuildUserEnvironment(const char* const* inherited, const char* p_User) {
    std::vector<std::string> locale;
    for (const char* const* p = inherited; p != nullptr && *p != nullptr; ++p) {
        const std::string entry(*p);
        if (isLocaleEntry(entry) && !IsSecretVariableName(nameOf(entry))) locale.push_back(entry);
    }
    const std::string name = p_User != nullptr ? p_User : "";
    const CmnUserEntryT user = CmnUserByName(name.c_str());
    return childEnvironment(locale, name, user.m_Home);
}

bool IsSafeTimeZone(const char* p_Value) {
    static const char c_zoneFolder[] = "/usr/share/zoneinfo/";
    const char* value = p_Value[0] == ':' ? p_Value + 1 : p_Value;
    if (std::strlen(value) >= PATH_MAX) return false;
    if (value[0] == '/' && std::strncmp(value, c_zoneFolder, sizeof c_zoneFolder - 1) != 0)
        return false;
    for (const char* c = value; *c != '\0'; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte <= ' ' || byte >= 0x7f) return false;
        // A ".." component leads out of the zone folder.
        if (c[0] == '.' && c[1] == '.' && (c == value || c[-1] == '/') &&
            (c[2] == '/' || c[2] == '\0')) {
            return false;
        }
    }
    return true;
}

bool RunsAboveItsCaller() {
    return geteuid() == 0 || geteuid() != getuid() || getegid() != getgid() || getauxval(AT_SECURE) != 0;
}

void DropUnsafeCallerVariables() {
    static const char* const c_unsafe[] = {"GCONV_PATH",       "GETCONF_DIR", "GLIBC_TUNABLES",
                                           "HOSTALIASES",      "LOCALDOMAIN", "LOCPATH",
                                           "MALLOC_TRACE",     "NIS_PATH",    "NLSPATH",
                                           "RESOLV_HOST_CONF", "RES_OPTIONS", "TZDIR"};
    for (const char* name : c_unsafe) (void)unsetenv(name);
    // sudo's rule guards a run with more privilege than its caller: a plain
    // user's own run keeps the zone that user chose.
    const char* zone = getenv("TZ");
    if (zone != nullptr && RunsAboveItsCaller() && !IsSafeTimeZone(zone)) (void)unsetenv("TZ");
    // Names first: unsetenv changes environ.
    std::vector<std::string> loader;
    for (char** p = environ; p != nullptr && *p != nullptr; ++p) {
        if (std::strncmp(*p, "LD_", 3) == 0) loader.push_back(nameOf(*p));
    }
    for (const std::string& name : loader) (void)unsetenv(name.c_str());
}
