/*
 * Fills an environment with facts about the machine, then with the built-in defaults. A builder
 * made without a list goes through the base class's Augment, which calls back into the overrides
 * here; one made with a list applies that list alone. The full build first rewrites default texts
 * shared by the whole process and only then applies the table that points at them, so its steps
 * cannot be reordered freely. The rewritten texts stay for later builders, and full builds have to
 * run one at a time.
 */
#include "envlib/env_EnvDefaultBuilderC.h"

#include <sys/utsname.h>

#include <initializer_list>
#include <string>

#include "common/cmnlib/CmnSys.h"
#include "common/confapi/api/ConfigurationI.h"
#include "common/error/api/ResultCodes.h"
#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/EnvUnixC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_DefaultTexts.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/env_Names.h"
#include "sxklib/sxk_VariableListC.h"

#if defined(__APPLE__)
#include "envlib/env_MacArchitecture.h"
#include "platform/macos/mac_PlatformI.h"
#endif

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

void setDirect(env_EnvironmentI& p_Env, const StringC& p_Name, const StringC& p_Value) {
    p_Env.Get(env_EnvOptsC(p_Name, env_EnvOptsC::options_default)).Set(p_Value);
}

}  // namespace

env_EnvDefaultBuilderC::env_EnvDefaultBuilderC() : m_asDefList(nullptr) {}

env_EnvDefaultBuilderC::env_EnvDefaultBuilderC(const DefValue* p_List) : m_asDefList(p_List) {}

env_EnvDefaultBuilderC::~env_EnvDefaultBuilderC() {}

env_EnvironmentI& env_EnvDefaultBuilderC::Augment(env_EnvironmentI& p_oEnv) {
    if (m_asDefList != nullptr) {
        AugmentSingleValuedProperites(p_oEnv, m_asDefList);
        return p_oEnv;
    }
    return env_EnvBuilderI::Augment(p_oEnv);
}

env_EnvironmentI& env_EnvDefaultBuilderC::Augment(env_EnvironmentI& p_oEnv,
                                                  const StringArrayC& p_asEnvList) {
    return env_EnvBuilderI::Augment(p_oEnv, p_asEnvList);
}

void env_EnvDefaultBuilderC::AddTrustedLocations(lsc_TrustDatabaseC*) {}

void env_EnvDefaultBuilderC::AddExcludedLocations(lsc_TrustDatabaseC*) {}

env_EnvironmentI& env_EnvDefaultBuilderC::AugmentSingleValuedSecurityProperites(
    env_EnvironmentI& p_oEnv) {
    AugmentSingleValuedProperites(p_oEnv, c_asSecDefList);
    return p_oEnv;
}

void env_EnvDefaultBuilderC::AugmentSingleValuedProperites(env_EnvironmentI& p_oEnv,
                                                           const DefValue* p_asDefList) {
    for (const DefValue* row = p_asDefList; row->m_sTag != nullptr; ++row) {
        setDirect(p_oEnv, *row->m_sTag, *row->m_sDefValue);
    }
}

env_EnvironmentI& env_EnvDefaultBuilderC::AugmentNormalProperties(env_EnvironmentI& p_oEnv) {
    const StringC programPath = GetProgramPath();
    // Has to come before the plugin folder is composed from this text. An empty path means no
    // InstallDir was found and keeps the text as it is, which after an earlier build may be that
    // build's path and not the start value.
    if (!programPath.isEmpty()) c_sProgramPathDef = programPath;
    const StringC browser = GetDefaultBrowserEXE();
    if (!browser.isEmpty()) {
        c_sBROWSEREXEDef = browser;
        // Lower-cased first so that "IEXPLORE.EXE" matches too; find gives a position, and 0 is
        // already a match. Not reached while GetDefaultBrowserEXE returns an empty text, which
        // leaves both browser defaults as they were.
        if (browser.asLower().find(ascii("iexplore")) >= 0) c_sBROWSERDef = ascii("MSIE");
    }
    // The program path comes from the configuration, so it has no bound:
    // composed as a string, not in a fixed buffer.
    c_sPluginDirectoryDef = c_sProgramPathDef.endsWith(c_sDirSep)
                                ? c_sProgramPathDef + ascii("plugins")
                                : c_sProgramPathDef + c_sDirSep + ascii("plugins");
    setDirect(p_oEnv, c_sPID, ascii(std::to_string(static_cast<unsigned long>(GetTaskId())).c_str()));
    // Rewrites the three texts in place, so it must run before the list below, whose OS, OSVERSION
    // and OSNAMES rows would otherwise set the old ones.
    GetOSVersion(p_oEnv, c_sOSDef, c_sOSVERSIONDef, c_sOSNAMESDef);
    SetOsSubTypeInfo(p_oEnv);
    SetUserInfo(p_oEnv);
    SetSystemFolderInfo(p_oEnv);
    SetArchitectureInfo(p_oEnv);
    SetClientDefaults(p_oEnv);
    // Last, so a name that an earlier step also set ends with the list's default.
    AugmentSingleValuedProperites(p_oEnv, c_asEnvDefList);
    return p_oEnv;
}

void env_EnvDefaultBuilderC::SetSystemFolderInfo(env_EnvironmentI& p_oEnv) {
    EnvPreferencesC prefs(&p_oEnv);
    prefs.AddValue(c_sCommonAppDataFolder, EnvUnixC::GetCommonAppDataFolder(), 0);
    prefs.AddValue(c_sInstallDir, EnvUnixC::GetInstallDir(), 0);
}

void env_EnvDefaultBuilderC::SetArchitectureInfo(env_EnvironmentI& p_oEnv) {
#if defined(__APPLE__)
    EnvPreferencesC prefs(&p_oEnv);
    prefs.AddValue(c_sArchitecture, env_MacArchitecture(mac_RealPlatform()), 0);
#else
    struct utsname names;
    // On failure Architecture is left as it was, not set to an empty text.
    if (uname(&names) != 0) return;
    EnvPreferencesC prefs(&p_oEnv);
    prefs.AddValue(c_sArchitecture, StringC(names.machine, StringC::CC_SYS8), 0);
#endif
}

void env_EnvDefaultBuilderC::SetClientDefaults(env_EnvironmentI& p_oEnv) {
    // Both bases are stored unexpanded: MachineUploadDirectory becomes
    // "$(CommonAppDataFolder)/uploads" and follows that folder when env_MakeFallbackDataFolder
    // changes it later. The machine and user tails differ in the policy rows, so one cannot be
    // derived from the other.
    const StringC machine = ascii("$(CommonAppDataFolder)");
    const StringC user = ascii("$(AppDataFolder)/.corvane");
    const struct {
        const StringC* m_name;
        const StringC* m_base;
        const char* m_tail;
    } rows[] = {
        {&c_sMachineUploadDirectory, &machine, "/uploads"},
        {&c_sUserUploadDirectory, &user, "/uploads"},
        {&c_sMachineZeroTouchDirectory, &machine, "/tracker/zerotouch"},
        {&c_sUserZeroTouchDirectory, &user, "/tracker/zerotouch"},
        {&c_sMachineInventoryDirectory, &machine, "/tracker/inventories"},
        {&c_sUserInventoryDirectory, &user, "/tracker/inventories"},
        {&c_sTaskDirectory, &machine, "/scheduler/tasks"},
        {&c_sMachineScheduleDirectory, &machine, "/scheduler/schedules"},
        {&c_sUserScheduleDirectory, &user, "/scheduler/schedules"},
        {&c_sMachinePolicyDirectory, &machine, "/policies/merged/machine"},
        {&c_sUserPolicyDirectory, &user, "/policy/policies/merged/user"},
        {&c_sMachinePolicyPackageDirectory, &machine, "/policy/packages"},
        {&c_sUserPolicyPackageDirectory, &user, "/packages"},
    };
    EnvPreferencesC prefs(&p_oEnv);
    for (const auto& row : rows) prefs.AddValue(*row.m_name, *row.m_base + ascii(row.m_tail), 0);
}

StringC GetProgramPath() {
    ConfigurationI* configuration = getConfiguration(1);
    ConfRegistryI* registry = configuration != nullptr ? configuration->registry() : nullptr;
    if (registry == nullptr) return StringC();
    StringC installDir;
    const ErrorT rc = registry->ReadString(
        HKEY_LOCAL_MACHINE, EnvMSWPreferencesC::GetProductSubkey(EnvMSWPreferencesC::s_Root),
        c_sInstallDir, &installDir);
    // A missing configuration, a failed read and an empty value all come back as an empty text,
    // which the caller takes as "keep the default". "/opt/corvane" gives "/opt/corvane/bin"; a
    // trailing slash is not removed and gives "/opt/corvane//bin", the same folder to the system.
    if (failed(rc) || installDir.isEmpty()) return StringC();
    return installDir + ascii("/bin");
}

StringC GetDefaultBrowserEXE() { return StringC(); }

StringC GetTempDir() {
    // The order decides: with TMP empty, TEMP "/a" and TMPDIR "/b" the result is "/a".
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
        const char* value = sxk_VariableListC::GetEnv(name);
        if (value != nullptr && *value != '\0') return StringC(value, StringC::CC_SYS8);
    }
    return StringC();
}

void SetOsSubTypeInfo(env_EnvironmentI&) {}
