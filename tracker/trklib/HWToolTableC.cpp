#include "tracker/trklib/HWToolTableC.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/string/api/Sys8C.h"
#include "envlib/EnvUnixC.h"
#include "tracker/trklib/HWClass_Unix.h"

namespace {

const char* const c_ifconfig[] = {"/sbin/ifconfig", "/usr/sbin/ifconfig", "/bin/ifconfig",
                                  "/usr/bin/ifconfig", nullptr};
const char* const c_netstat[] = {"/sbin/netstat", "/usr/sbin/netstat", "/bin/netstat",
                                 "/usr/bin/netstat", nullptr};
const char* const c_dmidecode[] = {"/usr/sbin/dmidecode", nullptr};
const char* const c_lspci[] = {"/sbin/lspci", "/usr/sbin/lspci", "/usr/bin/lspci", "/bin/lspci",
                               nullptr};
const char* const c_ps[] = {"/bin/ps", nullptr};

const char* const* const c_lists[HWToolTableC::TOOL_COUNT] = {c_ifconfig, c_netstat, c_dmidecode,
                                                               c_lspci, c_ps};
// The Debian package of each tool.
const char* const c_packages[HWToolTableC::TOOL_COUNT] = {"net-tools", "net-tools", "dmidecode", "pciutils",
                                                          "procps"};
const char* const c_names[HWToolTableC::TOOL_COUNT] = {"ifconfig", "netstat", "dmidecode", "lspci", "ps"};

struct OverridesT {
    bool m_Set[HWToolTableC::TOOL_COUNT] = {};
    StringArrayC m_Lists[HWToolTableC::TOOL_COUNT];
};

OverridesT& overrides() {
    static OverridesT s_overrides;
    return s_overrides;
}

bool executableFile(const StringC& path) {
    Sys8C bytes(path);
    struct stat st;
    return stat(bytes.value(), &st) == 0 && S_ISREG(st.st_mode) && access(bytes.value(), X_OK) == 0;
}

}  // namespace

StringArrayC HWToolTableC::Candidates(ToolT tool) {
    StringArrayC out;
    if (tool < 0 || tool >= TOOL_COUNT) return out;
    if (overrides().m_Set[tool]) return overrides().m_Lists[tool];
    for (const char* const* p = c_lists[tool]; *p != nullptr; ++p) {
        out.add(StringC(*p, StringC::CC_ASCII));
    }
    if (tool == TOOL_DMIDECODE) {
        const StringC dir = EnvUnixC::GetInstallDir();
        if (dir.startsWith(StringC("/", StringC::CC_ASCII))) {
            out.add(StringC(dir, StringC("/libexec/tqmdmidecode", StringC::CC_ASCII)));
        }
    }
    return out;
}

StringArrayC HWToolTableC::Existing(ToolT tool) {
    const StringArrayC all = Candidates(tool);
    StringArrayC out;
    for (size_t i = 0; i < all.size(); ++i) {
        if (executableFile(all[i])) out.add(all[i]);
    }
    if (out.size() == 0 && tool >= 0 && tool < TOOL_COUNT) {
        std::string looked;
        for (size_t i = 0; i < all.size(); ++i) looked += (i == 0 ? "" : ", ") + std::string(Sys8C(all[i]).value());
        HWClass_Unix::NoteCommandFailure("'" + std::string(c_names[tool]) + "' is not installed (" +
                                             (looked.empty() ? std::string("no place to look for it") : looked) +
                                             ": " + std::strerror(ENOENT) + ")" + PackageHint(c_names[tool]),
                                         false);
    }
    return out;
}

std::string HWToolTableC::PackageHint(const std::string& p_Program) {
    const std::string base = p_Program.substr(p_Program.rfind('/') + 1);
    for (int i = 0; i < TOOL_COUNT; ++i) {
        if (base == c_names[i]) return std::string("; Debian's package ") + c_packages[i] + " brings it";
    }
    return std::string();
}

StringC HWToolTableC::Path(ToolT tool) {
    const StringArrayC found = Existing(tool);
    return found.size() > 0 ? found[0] : StringC();
}

void HWToolTableC::SetOverride(ToolT tool, const StringArrayC& candidates) {
    if (tool < 0 || tool >= TOOL_COUNT) return;
    overrides().m_Set[tool] = true;
    overrides().m_Lists[tool] = candidates;
}

void HWToolTableC::Reset() {
    for (int i = 0; i < TOOL_COUNT; ++i) {
        overrides().m_Set[i] = false;
        overrides().m_Lists[i].clear();
    }
}
