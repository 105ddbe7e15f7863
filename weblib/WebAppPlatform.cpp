// The platform and GUI codes that conditions compare with, and the format
// version check.
#include <cstring>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/string/api/Sys8C.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebAppC.h"
#include "weblib/WebKeywords.h"
#include "weblib/WebText.h"

namespace {

// Gives an empty string when there is no environment, when the variable does not exist and when
// its value is null, so callers cannot tell these cases apart.
std::string TaskValue(const char* p_sName) {
    SXContextC& ctx = SXContextC::Current();
    if (!ctx.HasEnv()) return std::string();
    env_EnvironmentI& env = ctx.GetEnv();
    const StringC name(p_sName, StringC::CC_SYS8);
    if (!env.Exists(name)) return std::string();
    const Sys8C value(env.Get(env_EnvOptsC(name, env_EnvOptsC::options_default)).Get());
    return value.value() != nullptr ? value.value() : "";
}

// One row maps a value of the OS variable to the platform code stored in OS_p and the GUI code
// stored in GUI_p.
struct PlatformT {
    const char* m_os;
    const char* m_platform;
    const char* m_gui;
};

// Win95 and WinNT have no row because their platform code depends on the version as well; SetOSGUI
// handles them first.
const PlatformT c_platforms[] = {
    {"Win31", "msw31", "msw31"},    {"Mac OS X", "mac", "mac"},      {"OS/2", "os2", "pm"},
    {"AIX", "aix", "motif"},        {"HP-UX", "hpux", "motif"},      {"Linux", "linux", "motif"},
    {"Solaris", "solaris", "motif"}, {"SunOS", "sunos", "motif"},
};

// A "%d.%d" version read with overflow checks; false without two numbers.
bool ReadVersion(const char* p_s, long& p_nMajor, long& p_nMinor, bool p_bLenient) {
    // Cleared first, so a lenient caller gets usable numbers from incomplete text: "5" gives 5 and
    // 0, and null gives 0 and 0. A strict caller gets false for both.
    p_nMajor = p_nMinor = 0;
    if (p_s == nullptr) return p_bLenient;
    unsigned long long n = 0;
    const char* p = p_s;
    while (webtext::IsBlank(*p)) ++p;
    if (!webtext::ReadUnsigned(p, 0x7FFFFFFF, n)) return p_bLenient;
    p_nMajor = static_cast<long>(n);
    while (*p >= '0' && *p <= '9') ++p;
    if (*p != '.') return p_bLenient;
    ++p;
    if (!webtext::ReadUnsigned(p, 0x7FFFFFFF, n)) return p_bLenient;
    p_nMinor = static_cast<long>(n);
    return true;
}

}  // namespace

// Determines both codes together but stores just those still missing, so a value set earlier is
// kept.
void WebAppC::SetOSGUI() {
    if (OS_p != nullptr && GUI_p != nullptr) return;
    const std::string os = TaskValue("OS");
    const std::string version = TaskValue("OSVERSION");
    // An OS value without a rule below is used as the platform code unchanged, with the GUI code
    // "unknown".
    std::string platform = os;
    std::string gui = "unknown";
    if (webtext::IEqual(os.c_str(), "Win95")) {
        // This platform never reports a Windows 9x version record.
        platform = !version.empty() && strcmp(version.c_str(), "4,0,0,0") > 0 ? "msw98" : "msw95";
        gui = "msw95";
    } else if (webtext::IEqual(os.c_str(), "WinNT")) {
        // A missing version is an empty string, which sorts before the limit and gives mswnt40.
        platform = strcmp(version.c_str(), "5,0,0,0") >= 0 ? "msw2000" : "mswnt40";
        gui = "msw95";
    } else {
        for (const PlatformT& p : c_platforms) {
            if (!webtext::IEqual(os.c_str(), p.m_os)) continue;
            platform = p.m_platform;
            gui = p.m_gui;
            break;
        }
    }
    if (OS_p == nullptr) OS_p = new StringC(platform.c_str(), StringC::CC_SYS8);
    if (GUI_p == nullptr) GUI_p = new StringC(gui.c_str(), StringC::CC_SYS8);
}

// The code is worked out on first use and kept. The caller gets a copy, so the object's own string
// stays unaffected.
StringC WebAppC::GetOS() {
    if (OS_p == nullptr) SetOSGUI();
    CMN_ASSERT_MSG(OS_p != nullptr, "OS_p != NULL");
    return OS_p != nullptr ? *OS_p : StringC();
}

StringC WebAppC::GetGUI() {
    if (GUI_p == nullptr) SetOSGUI();
    CMN_ASSERT_MSG(GUI_p != nullptr, "GUI_p != NULL");
    return GUI_p != nullptr ? *GUI_p : StringC();
}

// Compares the format header of the index with the given version, or with the latest known one
// when the argument is null. Against 5.1, a format of 6.0 gives VER_NEW_INCOMPAT, 5.2 gives
// VER_NEW_COMPAT, and 5.1 or 4.9 gives VER_OK.
WebAppC::VersionCheckT WebAppC::CheckVersion(const char* p_sVersion) const {
    const char* format = FindHeader(MRL_HDR_FORMAT);
    const char* version = p_sVersion != nullptr ? p_sVersion : GetLatestVersion();
    long major, minor, fMajor, fMinor;
    ReadVersion(version, major, minor, true);
    // The format is read strictly, unlike the version above: a header that is absent or lacks one
    // of the two numbers is invalid. fMajor and fMinor are set only once this test has passed.
    if (format == nullptr || !ReadVersion(format, fMajor, fMinor, false)) return VER_INVALID;
    if (fMajor > major) return VER_NEW_INCOMPAT;
    if (fMajor == major && fMinor > minor) return VER_NEW_COMPAT;
    return VER_OK;
}
