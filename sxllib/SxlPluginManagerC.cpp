#include "sxllib/SxlPluginManagerC.h"

#include <string>
#include <vector>

#include "common/comlib/ComRegistryC.h"
#include "common/file/DynLoadC.h"
#include "envlib/env_Names.h"
#include "loglib/log_LogManagerC.h"
#include "loglib/log_PathTrust.h"
#include "loglib/log_Preferences.h"
#include "sxklib/sxk_FileIteratorC.h"

SxlPluginManagerC::~SxlPluginManagerC() { (void)UnLoadPlugins(); }

BooleanT SxlPluginManagerC::LoadPlugins() {
    const JexStringC dir(log_GetPreference(c_sPluginDirectory));
    if (dir.isEmpty() || dir[0] != '/') {
        return true;
    }
    BooleanT all = true;
    sxk_FileIteratorC walk(dir.c_str(), true, false);
    for (walk.First(); !walk.IsDone(); walk.Next()) {
        if (walk.CurrentNode() != sxk_FileIteratorC::CURRENTNODE_ISFILE) {
            continue;
        }
        std::string path = walk.CurrentDirectory() != nullptr ? walk.CurrentDirectory() : "";
        if (!path.empty()) {
            path += '/';
        }
        path += walk.CurrentFile();
        const JexStringC candidate(path.c_str());
        if (IsValidPlugin(candidate) && !LoadPlugin(candidate)) {
            all = false;
        }
    }
    return all;
}

BooleanT SxlPluginManagerC::UnLoadPlugins() { return false; }

BooleanT SxlPluginManagerC::LoadPlugin(const JexStringC& p_Path) {
    const std::string problem = log_CodeFileProblem(p_Path.c_str());
    if (!problem.empty()) {
        (void)log_LogManagerC::Instance().Log('G', 0, c_logCodePluginRefused, c_logRecPluginRefused,
                                              p_Path.c_str(), problem.c_str());
        return false;
    }
    const int dot = p_Path.rfind('.');
    const JexStringC name = dot > 0 ? p_Path.substr(0, dot) : p_Path;
    ComModuleC* module = nullptr;
    const BooleanT loaded = ComRegistryC::RegisterModule(StringC(name.c_str(), "utf8"), &module) == 0;
    if (module != nullptr) {
        // Never unregistered: kept, reachable, until the process ends.
        static std::vector<ComModuleC*>* s_loaded = new std::vector<ComModuleC*>();
        s_loaded->push_back(module);
    }
    return loaded;
}

BooleanT SxlPluginManagerC::UnLoadPlugin(const JexStringC&) { return false; }

BooleanT SxlPluginManagerC::IsValidPlugin(const JexStringC& p_Path) {
    const int dot = p_Path.rfind('.');
    if (dot <= 0) {
        return false;
    }
    return StringC(p_Path.c_str() + dot, "utf8") == DynLoadC::DefaultSuffix;
}
