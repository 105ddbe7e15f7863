// env_EnvDefaultBuilderC: gives a fresh environment its first values: facts
// about the machine, the user and the installation, and the built-in default
// of every common preference. Several defaults are $(Name) texts expanded
// only when read, so they follow later changes of what they name.
#pragma once

#include "common/string/api/StringC.h"
#include "envlib/env_EnvBuilderI.h"

// One row of a defaults list; a null name ends the list.
struct DefValue {
    const StringC* m_sTag;
    const StringC* m_sDefValue;
};

class env_EnvDefaultBuilderC : public env_EnvBuilderI {
  public:
    // The 129 common defaults and the 9 security defaults, null-ended.
    static const DefValue c_asEnvDefList[];
    static const DefValue c_asSecDefList[];

    // The full build: machine facts and both lists.
    env_EnvDefaultBuilderC();
    // Only p_List (kept, not copied or owned) and no machine facts.
    explicit env_EnvDefaultBuilderC(const DefValue* p_List);
    ~env_EnvDefaultBuilderC() override;

    env_EnvironmentI& Augment(env_EnvironmentI& p_oEnv) override;
    env_EnvironmentI& Augment(env_EnvironmentI& p_oEnv, const StringArrayC& p_asEnvList) override;
    env_EnvironmentI& AugmentNormalProperties(env_EnvironmentI& p_oEnv) override;
    env_EnvironmentI& AugmentSingleValuedSecurityProperites(env_EnvironmentI& p_oEnv) override;
    void AddTrustedLocations(lsc_TrustDatabaseC* p_poTrustDatabase) override;
    void AddExcludedLocations(lsc_TrustDatabaseC* p_poTrustDatabase) override;

    // Sets every row's default, whatever locks exist; a later row wins.
    void AugmentSingleValuedProperites(env_EnvironmentI& p_oEnv, const DefValue* p_asDefList);
    // CommonAppDataFolder and InstallDir from the configuration.
    void SetSystemFolderInfo(env_EnvironmentI& p_oEnv);
    // ComputerName, the domains, AdminUser, SystemUser and UserName.
    void SetUserInfo(env_EnvironmentI& p_oEnv);
    // Architecture: uname's machine.
    void SetArchitectureInfo(env_EnvironmentI& p_oEnv);
    // The machine and user folders, as $(Name) texts.
    void SetClientDefaults(env_EnvironmentI& p_oEnv);

  private:
    const DefValue* m_asDefList;
};

// The configured InstallDir followed by "/bin"; empty when there is none.
StringC GetProgramPath();
// The default browser command: none on this platform (empty).
StringC GetDefaultBrowserEXE();
// The first of TMP, TEMP and TMPDIR that is set and not empty, else empty.
StringC GetTempDir();
// The kind's name, the release (or "major,minor,0,0") and the ";"-separated
// names of the system; sets OSDistributorId.
void GetOSVersion(env_EnvironmentI& p_Env, StringC& p_OS, StringC& p_OSVers, StringC& p_OSNames);
// Appends ";", the configured or built-in names of the distributor id each
// followed by ";", and the id.
void GetOSNameMap(StringC p_sDistributorId, StringC& p_OSNames);
// Nothing on this platform.
void SetOsSubTypeInfo(env_EnvironmentI& p_Env);
