/*
 * Fills the preference set of a Unix run in layers and carries the inventory generation to and
 * from the registry store. Fixed defaults come from one method, stored keys from another, and a
 * third derives what is still empty from the values already there, so it has to run after the keys
 * are read. Every registry access goes through an EnvMSWPreferencesC bound to this same object,
 * which makes the object's own values the place where stored values arrive and leave. The
 * generation methods therefore overwrite a value for a moment and put it back afterwards.
 */
#include "tracker/trklib/TrkUnixPreferencesC.h"

#include <initializer_list>
#include <string>

#include "common/osilib/OSInfoC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_AbsolutePath.h"
#include "envlib/env_DataFolder.h"
#include "tracker/trklib/TrkFolderSettingsC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

// Built at the first call, so it does not depend on the order in which static objects of different
// source files are set up. Both characters separate the parts of a listed value.
const StringC& separators() {
    static const StringC s_separators(",;", StringC::CC_ASCII);
    return s_separators;
}

}  // namespace

TrkUnixPreferencesC::TrkUnixPreferencesC() {}

TrkUnixPreferencesC::~TrkUnixPreferencesC() {}

BooleanT TrkUnixPreferencesC::IsRemote() { return 0; }

ErrorT TrkUnixPreferencesC::PreLoadDefaultPreferences() {
    const ErrorT result = TrkPreferencesC::PreLoadDefaultPreferences();
    AddValue(c_UserInteractionLevel, ascii("status"), 0);
    AddValue(c_ExcludePermissionsMask, StringC(), 0);
    AddValue(ascii("LogFile"), ascii(TrkFolderSettingsC::c_LogFileDefault), 0);
    AddValue(ascii("LogFileOld"), ascii(TrkFolderSettingsC::c_LogFileOldDefault), 0);
    AddValue(c_PlatformSpecificPackages, c_True, 0);
    // One addition per type under the same option, which the tracker reads back as a list. A zfs
    // mount that carries no block-device flag is scanned because of this entry.
    for (const char* type : {"ufs", "zfs", "lofs"}) AddValue(c_IncludeFileSystemType, ascii(type), 0);
    AddValue(c_TLMAgentIniPath, ascii("/etc/tlmagent.ini"), 0);
    AddValue(c_TLMStandaloneIniPath, ascii("/etc/tlmstandalone.ini"), 0);
    return result;
}

// The steps build on each other: the inventory type decides the two include flags, these decide
// CorvanePackages, and that one decides ExpectSoftware. Moving a step up makes it read a value
// that is not settled yet.
ErrorT TrkUnixPreferencesC::PostLoadDefaultPreferences() {
    const ErrorT result = TrkPreferencesC::PostLoadDefaultPreferences();
    const BooleanT resolve = GetResolve();
    // The caller's mode comes back just before the return. An early return added in between would
    // leave resolving switched off for the caller.
    SetResolve(0);

    // Without an upload rule Upload becomes False whatever it held; with a rule, an Upload that
    // was set is kept and only an empty one becomes True.
    if (IsEmpty(c_UploadRule)) {
        AddValue(c_Upload, c_False, 0);
    } else if (IsEmpty(c_Upload)) {
        AddValue(c_Upload, c_True, 0);
    }
    if (IsEmpty(c_InventoryType)) AddValue(c_InventoryType, c_MachineInventory, 0);
    const StringC type = GetValue(c_InventoryType, 1);
    // For a type that is neither of the two both flags are false, so the include options default
    // to False and no hardware or files are expected.
    const bool machine = type.equalCI(c_MachineInventory);
    const bool user = type.equalCI(c_UserInventory);
    if (IsEmpty(c_IncludeMachineInventory)) {
        AddValue(c_IncludeMachineInventory, machine ? c_True : c_False, 0);
    }
    if (IsEmpty(c_IncludeUserInventory)) AddValue(c_IncludeUserInventory, user ? c_True : c_False, 0);
    if (IsEmpty(c_CorvanePackages)) {
        if (!IsEmpty(c_PkgCacheDirectory) || !IsEmpty(c_PkgLiveDirectory)) {
            if (GetBoolean(c_IncludeMachineInventory, 0)) AddValue(c_CorvanePackages, c_True, 0);
            if (GetBoolean(c_IncludeUserInventory, 0)) AddValue(c_CorvanePackages, c_True, 0);
        } else {
            AddValue(c_CorvanePackages, c_False, 0);
        }
    }
    if (IsEmpty(c_PackageDatabaseTypes)) AddValue(c_PackageDatabaseTypes, ascii("IA,BEA,RPM,DPKG"), 0);
    if (IsEmpty(c_Security)) AddValue(c_Security, c_False, 0);
    for (const char* name : {"CanModifyPublic", "CanModifyPrivate", "MultiUserSupport"}) {
        AddValue(ascii(name), c_True, 0);
    }
    AddValue(ascii("UserAccountName"), GetValue(c_UserName, 1), 0);

    // Has to come before the folder fallbacks, since both of them expand $(TempDirectory).
    if (IsEmpty(ascii("TempDirectory"))) AddValue(ascii("TempDirectory"), ascii("/tmp"), 0);
    // The fall-backs lie in the temporary folder, which anyone may write:
    // one is used only when it is (or is made as) a folder of this user's
    // that nobody else may write, else a fresh private folder beside it.
    // Made only once the run goes on (MakeDefaultFolders).
    m_DefaultFolders.clear();
    const struct {
        const char* m_name;
        const char* m_fallback;
    } folders[] = {{"AppDataFolder", "$(TempDirectory)/$(UserName)"},
                   {"CommonAppDataFolder", "$(TempDirectory)/AllUsers"}};
    for (const auto& row : folders) {
        const StringC name = ascii(row.m_name);
        if (!IsEmpty(name)) continue;
        // The setting keeps the text with its variables, while m_DefaultFolders takes the expanded
        // path. With TempDirectory /tmp and UserName build, AppDataFolder holds
        // $(TempDirectory)/$(UserName) and the list holds /tmp/build.
        AddValue(name, ascii(row.m_fallback), 0);
        // Made where the run started; one that cannot be made absolute is
        // left for the folder checks to refuse, and nothing is made for it.
        std::string problem;
        const std::string wanted = env_AbsolutePath(Sys8C(Substitute(ascii(row.m_fallback))).value(), &problem);
        if (problem.empty()) m_DefaultFolders.push_back({row.m_name, wanted});
    }

    const BooleanT expectHardware = (machine && GetBoolean(c_Hardware, 0)) ||
                                    (user && GetBoolean(c_UserHardware, 0));
    AddValue(c_ExpectHardware, expectHardware ? c_True : c_False, 0);
    const BooleanT expectFiles = machine || (user && GetBoolean(c_TrackFilesInUserInventory, 0));
    AddValue(c_ExpectTrackFilesInUserInventory, expectFiles ? c_True : c_False, 0);
    const BooleanT expectSoftware =
        GetBoolean(c_PlatformSpecificPackages, 0) || GetBoolean(c_CorvanePackages, 0);
    AddValue(c_ExpectSoftware, expectSoftware ? c_True : c_False, 0);

    if (IsEmpty(c_InventoryDirectory)) {
        // Every type other than the machine inventory takes the user inventory's directory.
        const bool machineNow = GetValue(c_InventoryType, 1).equalCI(c_MachineInventory);
        AddValue(c_InventoryDirectory,
                 GetValue(machineNow ? c_MachineInventoryDirectory : c_UserInventoryDirectory, 1), 0);
    }
    SetResolve(resolve);
    return result;
}

void TrkUnixPreferencesC::MakeDefaultFolders() {
    env_MakeFallbackDataFolder(*this);
    for (const auto& folder : m_DefaultFolders) {
        const std::string safe = env_SafeDataFolder(folder.second);
        // The setting is replaced only when another folder was chosen; otherwise it keeps its text
        // with the variables in it.
        if (safe != folder.second) AddValue(ascii(folder.first.c_str()), StringC(safe.c_str(), StringC::CC_SYS8), 0);
    }
}

ErrorT TrkUnixPreferencesC::LoadRegistryPreferences() {
    EnvMSWPreferencesC keys(m_Environment, this);
    const BooleanT hive = EnvMSWPreferencesC::s_AllUsers;
    keys.GetFromRegistry(EnvMSWPreferencesC::s_Root, hive, separators());
    // IsRemote is virtual: a derived class that answers true ends the load here, with the root key
    // as the only one read.
    AddValue(c_Remote, IsRemote() ? c_True : c_False, 0);
    if (GetBoolean(c_Remote, 0)) return 0;

    for (const StringC* branch : {&EnvMSWPreferencesC::s_Common, &EnvMSWPreferencesC::s_SecurityAgent,
                                  &EnvMSWPreferencesC::s_InventoryAgent}) {
        keys.GetFromRegistry(*branch, hive, separators());
    }
    // GetProductKey has already worked the hive into the key, so the call below takes the full key
    // and no hive. The operating system's name is added as one more level below the InventoryAgent
    // key.
    const StringC osKey = EnvMSWPreferencesC::GetProductKey(EnvMSWPreferencesC::s_InventoryAgent, hive) +
                          StringC(UCS4T('\\')) + OSInfoC::Current()->getOSString();
    keys.GetFromRegistry(osKey, separators());

    // From these two branches only the options named here are taken; other values stored there are
    // not asked for.
    const struct {
        const StringC* m_branch;
        const env_EnvOptsC* m_option;
    } singles[] = {
        {&EnvMSWPreferencesC::s_CommonRules, &c_UploadRule},
        {&EnvMSWPreferencesC::s_CommonRules, &c_SecurityAnalysisRule},
        {&EnvMSWPreferencesC::s_InstallationAgent, &c_PkgCacheDirectory},
        {&EnvMSWPreferencesC::s_InstallationAgent, &c_PkgLiveDirectory},
    };
    for (const auto& row : singles) keys.GetValueFromRegistry(*row.m_branch, hive, *row.m_option, StringC());
    return 0;
}

StringC TrkUnixPreferencesC::StoredGeneration(const std::string& p_Type) {
    const bool user = IsUserType(StringC(p_Type.c_str(), StringC::CC_SYS8));
    const env_EnvOptsC stored(user ? c_UserGeneration : c_Generation.Name(), 0);
    const BooleanT resolve = GetResolve();
    SetResolve(0);
    const StringC own = GetValue(stored, 1);
    // Blanked first, so that a store without a value gives an empty result and not the run's own
    // generation.
    AddValue(stored, StringC(), 1);
    EnvMSWPreferencesC keys(m_Environment, this);
    keys.GetValueFromRegistry(EnvMSWPreferencesC::s_InventoryAgent, EnvMSWPreferencesC::s_AllUsers,
                              stored, StringC());
    const StringC value = GetValue(stored, 1);
    // Puts back what the run held, after the stored text has been copied out.
    AddValue(stored, own, 1);
    SetResolve(resolve);
    return value;
}

void TrkUnixPreferencesC::ReloadGeneration() {
    // Read before the command-line test, so GenerationAtLock is filled even when the run keeps a
    // generation given by the user.
    m_GenerationAtLock = StoredGeneration(Sys8C(GetValue(c_InventoryType, 1)).value());
    if (s_GenerationOnCommandLine) return;
    // Goes back to the value as loaded, so that DeriveGeneration at the end does not start from a
    // result it derived earlier.
    AddValue(c_Generation, GenerationAsLoaded(), 0);
    EnvMSWPreferencesC keys(m_Environment, this);
    const bool user = IsUserType(GetValue(c_InventoryType, 1));
    const env_EnvOptsC stored(user ? c_UserGeneration : c_Generation.Name(), 0);
    keys.GetValueFromRegistry(EnvMSWPreferencesC::s_InventoryAgent, EnvMSWPreferencesC::s_AllUsers,
                              stored, StringC());
    if (user) AddValue(c_Generation, GetValue(c_UserGeneration, 1), 0);
    DeriveGeneration();
}

ErrorT TrkUnixPreferencesC::saveGenerationOf(bool p_User) {
    EnvMSWPreferencesC keys(m_Environment, this);
    const StringC key = EnvMSWPreferencesC::GetProductKey(EnvMSWPreferencesC::s_InventoryAgent,
                                                          EnvMSWPreferencesC::s_AllUsers);
    if (!p_User) return keys.SetToRegistry(key, c_Generation, ascii(";"));
    const BooleanT resolve = GetResolve();
    SetResolve(0);
    // SetToRegistry is given an option and not a text, so the generation is first copied to the
    // option under which the user inventory stores it.
    AddValue(c_UserGeneration, GetValue(c_Generation, 1), 0);
    SetResolve(resolve);
    return keys.SetToRegistry(key, env_EnvOptsC(c_UserGeneration, 0), ascii(";"));
}

ErrorT TrkUnixPreferencesC::SaveGeneration() {
    return saveGenerationOf(IsUserType(GetValue(c_InventoryType, 1)));
}

ErrorT TrkUnixPreferencesC::SaveGeneration(const StringC& p_Generation, const std::string& p_Type) {
    const BooleanT resolve = GetResolve();
    SetResolve(0);
    const StringC own = GetValue(c_Generation, 1);
    // saveGenerationOf takes its text from c_Generation, so the given one is lent to it for the
    // call. The result is held in a variable so that the run's own value returns after a failed
    // store too.
    AddValue(c_Generation, p_Generation, 0);
    const ErrorT saved = saveGenerationOf(IsUserType(StringC(p_Type.c_str(), StringC::CC_SYS8)));
    AddValue(c_Generation, own, 0);
    SetResolve(resolve);
    return saved;
}
