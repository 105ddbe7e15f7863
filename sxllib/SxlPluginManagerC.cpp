/*
 * Finds plug-ins by walking a folder and registers them as component modules. LoadPlugins filters
 * the files with IsValidPlugin and passes the rest to LoadPlugin, which opens each file and
 * registers it through that open file. A failure is reported and remembered in the result, but the
 * walk goes on. The loaded modules are kept in a list shared by all managers, so destroying a
 * manager unloads nothing.
 */
#include "sxllib/SxlPluginManagerC.h"

#include <string>
#include <vector>

#include "common/cmnlib/CmnTerminalLine.h"
#include "common/comlib/ComRegistryC.h"
#include "common/file/CodeFileC.h"
#include "common/file/DynLoadC.h"
#include "envlib/env_Names.h"
#include "loglib/log_LogManagerC.h"
#include "loglib/log_PathTrust.h"
#include "loglib/log_Preferences.h"
#include "sxklib/sxk_FileIteratorC.h"

SxlPluginManagerC::~SxlPluginManagerC() { (void)UnLoadPlugins(); }

BooleanT SxlPluginManagerC::LoadPlugins() {
    const JexStringC dir(log_GetPreference(c_sPluginDirectory));
    // Having no usable folder counts as success, since no plug-in failed.
    if (dir.isEmpty() || dir[0] != '/') {
        return true;
    }
    BooleanT all = true;
    sxk_FileIteratorC walk(dir.c_str(), true, false);
    for (walk.First(); !walk.IsDone(); walk.Next()) {
        if (walk.CurrentNode() != sxk_FileIteratorC::CURRENTNODE_ISFILE) {
            continue;
        }
        // A null or empty directory leaves the bare file name, without a leading slash.
        std::string path = walk.CurrentDirectory() != nullptr ? walk.CurrentDirectory() : "";
        if (!path.empty()) {
            path += '/';
        }
        path += walk.CurrentFile();
        const JexStringC candidate(path.c_str());
        // Files with another suffix are skipped and do not affect the result; one failed load
        // makes it false for good.
        if (IsValidPlugin(candidate) && !LoadPlugin(candidate)) {
            all = false;
        }
    }
    return all;
}

BooleanT SxlPluginManagerC::UnLoadPlugins() { return false; }

namespace {

// A plug-in not loaded is named with why, in the log and on the terminal.
void refused(const JexStringC& p_Path, const std::string& p_Why) {
    (void)log_LogManagerC::Instance().Log('G', 0, c_logCodePluginRefused, c_logRecPluginRefused, p_Path.c_str(),
                                          p_Why.c_str());
    CmnTerminalLine(c_logRecPluginRefused, p_Path.c_str(), p_Why);
}

}  // namespace

// The plug-in is judged by the descriptor it is then loaded through.
BooleanT SxlPluginManagerC::LoadPlugin(const JexStringC& p_Path) {
    CodeFileC file;
    if (!file.Open(p_Path.c_str())) {
        refused(p_Path, file.Problem());
        return false;
    }
    ComModuleC* module = nullptr;
    const BooleanT loaded = ComRegistryC::RegisterModule(file, &module) == 0;
    // The module pointer decides between reporting and keeping, the result code decides what is
    // returned.
    if (module == nullptr) {
        // The loader's own words, taken before anything else can clear them.
        refused(p_Path, DynLoadC::LastError());
    } else {
        // Never unregistered: kept, reachable, until the process ends.
        static std::vector<ComModuleC*>* s_loaded = new std::vector<ComModuleC*>();
        s_loaded->push_back(module);
    }
    return loaded;
}

BooleanT SxlPluginManagerC::UnLoadPlugin(const JexStringC&) { return false; }

BooleanT SxlPluginManagerC::IsValidPlugin(const JexStringC& p_Path) {
    // rfind has to give a position above 0. For "/p/a.so" it is 4 and ".so" is compared;
    // "/p/a.so.1" yields ".1", and a dot in a folder name, as in "/p.d/a", yields ".d/a".
    const int dot = p_Path.rfind('.');
    if (dot <= 0) {
        return false;
    }
    return StringC(p_Path.c_str() + dot, "utf8") == DynLoadC::DefaultSuffix;
}
