#include "tracker/trklib/HWToolTableC.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/string/api/Sys8C.h"
#include "envlib/EnvUnixC.h"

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
    return out;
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
