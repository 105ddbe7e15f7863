#include "tracker/trklib/TrkFolderSettingsC.h"

#include "common/error/api/Error.h"
#include "common/string/api/Sys8C.h"
#include "envlib/env_AbsolutePath.h"
#include "tracker/trklib/TrkPreferenceMessages.h"
#include "tracker/trklib/TrkTerminalLine.h"

const std::vector<const char*>& TrkFolderSettingsC::Names() {
    // The data and temporary folders first: the others are mostly made of them.
    static const std::vector<const char*> s_names = {
        "CommonAppDataFolder", "AppDataFolder", "TempDirectory", "InventoryDirectory",
        "MachineInventoryDirectory", "UserInventoryDirectory", "UploadDirectory", "MachineUploadDirectory",
        "UserUploadDirectory", "PluginDirectory", "LogFile", "LogFileOld", "PackageDatabasePath",
        "UploadCredFile", "SSLDirectory", "SSLCACertificateFile", "SSLCACertificatePath", "SSLCRLPath",
    };
    return s_names;
}

TrkFolderSettingsC::TrkFolderSettingsC(EnvPreferencesC& p_Prefs) {
    const BooleanT resolve = p_Prefs.GetResolve();
    p_Prefs.SetResolve(1);
    for (const char* setting : Names()) {
        const StringC name(setting, StringC::CC_ASCII);
        if (p_Prefs.IsEmpty(name)) continue;
        const std::string value(Sys8C(p_Prefs.GetValue(name, 1)).value());
        if (value.empty() || value[0] == '/') continue;
        std::string problem;
        const std::string absolute = env_AbsolutePath(value, &problem);
        if (!problem.empty()) {
            m_Refusals.push_back({setting, problem});
            p_Prefs.Remove(name);
            continue;
        }
        p_Prefs.AddValue(name, StringC(absolute.c_str(), StringC::CC_SYS8), 1);
    }
    p_Prefs.SetResolve(resolve);
}

ErrorT TrkFolderSettingsC::Report(ErrorT p_Result) const {
    for (const RefusalT& refusal : m_Refusals) {
        Error(trkmsg::c_msgFolderSettingRefused, trkmsg::c_txtFolderSettingRefused,
              ArgListC(refusal.m_Name.c_str()) << refusal.m_Why.c_str());
        TrkTerminalLine(trkmsg::c_txtFolderSettingRefused, refusal.m_Name, refusal.m_Why);
        p_Result = trkmsg::c_msgFolderSettingRefused;
    }
    return p_Result;
}
