#include "common/process/ProcessEnvBlock.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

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

std::string homeOf(const char* user) {
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwnam_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return "";
    return found->pw_dir != nullptr ? found->pw_dir : "";
}

}  // namespace

std::vector<std::string> ChildBaseEnvironment() {
    std::vector<std::string> env = {c_systemPath};
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr) {
        if (found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
            env.push_back(std::string("HOME=") + found->pw_dir);
        }
        env.push_back(std::string("USER=") + found->pw_name);
        env.push_back(std::string("LOGNAME=") + found->pw_name);
    }
    env.push_back("LANG=C");
    env.push_back("LC_ALL=C");
    return env;
}

std::vector<std::string> BuildUserEnvironment(const char* const* inherited, const char* p_User) {
    std::vector<std::string> env = {c_systemPath};
    for (const char* const* p = inherited; p != nullptr && *p != nullptr; ++p) {
        const std::string entry(*p);
        if (isLocaleEntry(entry) && !IsSecretVariableName(nameOf(entry))) env.push_back(entry);
    }
    const std::string user = p_User != nullptr ? p_User : "";
    const std::string home = homeOf(user.c_str());
    if (!home.empty()) env.push_back("HOME=" + home);
    env.push_back("USER=" + user);
    env.push_back("LOGNAME=" + user);
    return env;
}

void DropUnsafeCallerVariables() {
    static const char* const c_unsafe[] = {
        "GCONV_PATH",  "GETCONF_DIR", "GLIBC_TUNABLES", "HOSTALIASES",      "LOCALDOMAIN",
        "LOCPATH",     "MALLOC_TRACE", "NIS_PATH",      "NLSPATH",          "RESOLV_HOST_CONF",
        "RES_OPTIONS", "TZDIR"};
    for (const char* name : c_unsafe) (void)unsetenv(name);
    // Names first: unsetenv changes environ.
    std::vector<std::string> loader;
    for (char** p = environ; p != nullptr && *p != nullptr; ++p) {
        if (std::strncmp(*p, "LD_", 3) == 0) loader.push_back(nameOf(*p));
    }
    for (const std::string& name : loader) (void)unsetenv(name.c_str());
}
