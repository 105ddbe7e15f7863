#include "lodlib/PersistentSymbolsC.h"

#include <cerrno>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/file/PrefsC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/SxlEnvParamI.h"
#include "lodlib/lod_Messages.h"
#include "sxklib/SXContextC.h"
#include "sxklib/env_OptSavePersistent.h"
#include "sxklib/sxk_ListIteratorC.h"
#include "sxklib/sxk_VariableC.h"
#include "sxklib/sxk_VariableListC.h"

namespace {

const char c_sSection[] = "Symbols";
constexpr const char c_txtSymbolsNotSaved[] = "\001\001e\001Cannot write the symbol file \"%1$S\"";

// Writes prefs over path; a failure is logged with the system's code.
void saveOver(PrefsC& prefs, const std::string& path) {
    errno = 0;
    if (prefs.SaveOverwrite(path.c_str())) return;
    const int err = errno != 0 ? errno : EIO;
    const StringC shown(path.c_str(), StringC::CC_UTF8);
    lod_LogRecord(errnoResult(err), c_txtSymbolsNotSaved, &shown);
}

}  // namespace

const char* PersistentSymbolsC::FileNameFor(bool package, unsigned long stateFlags) {
    if (!package) return "tmp.sym";
    const bool stage = (stateFlags & SXContextC::s_StateStage) != 0;
    const bool install = (stateFlags & SXContextC::s_StateInstall) != 0;
    return stage && !install ? "stg.sym" : "pkg.sym";
}

void PersistentSymbolsC::Save(const char* fileName, const char* directory, bool package) {
    SXContextC& context = SXContextC::Current();
    sxk_VariableListC variables;
    StringC policyType;
    if (context.HasEnv()) {
        env_OptSavePersistent collect(&variables);
        context.GetEnv().Apply(collect);
        policyType = context.GetEnv().Get(env_EnvOptsC(StringC("PolicyType", StringC::CC_ASCII), 0)).Get();
    }
    const char* name = fileName != nullptr && *fileName != '\0'
                           ? fileName
                           : FileNameFor(package, context.GetStateFlags());
    const std::string path = std::string(directory != nullptr ? directory : "") + "/" + name;
    PrefsC prefs;
    (void)prefs.Load(path.c_str(), false, false);
    sxk_ListIteratorC walk(&variables);
    for (walk.First(); !walk.IsDone(); walk.Next()) {
        const sxk_VariableC* variable = static_cast<const sxk_VariableC*>(walk.CurrentItem());
        const char* value = variable->GetValue();
        (void)prefs.SetAttr(c_sSection, variable->GetName(), value != nullptr ? value : "", true);
    }
    if (!policyType.isEmpty()) {
        (void)prefs.SetAttr(c_sSection, "PolicyType", Sys8C(policyType), true);
    }
    saveOver(prefs, path);
}

void PersistentSymbolsC::SaveItem(const FileNameC* file, StringC name, StringC value) {
    if (file == nullptr) {
        CMN_ASSERT_MSG(file != nullptr, "p_pFile != 0");
        return;
    }
    const std::string path(static_cast<const char*>(Sys8C(file->getPath())));
    PrefsC prefs;
    (void)prefs.Load(path.c_str(), false, false);
    (void)prefs.SetAttr(c_sSection, Sys8C(name), Sys8C(value), true);
    saveOver(prefs, path);
}
