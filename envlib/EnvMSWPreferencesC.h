// EnvMSWPreferencesC: moves preference variables between an environment and
// the registry-like configuration store: the product key tree and the policy
// key tree, each divided into one branch per product component. A branch
// load reads the product key, then the policy key, so a policy value wins
// unless the product key locked it.
#pragma once

#include "common/comlib/JexTypes.h"
#include "common/confapi/api/ConfRegTypes.h"
#include "envlib/EnvPreferencesC.h"

class EnvMSWPreferencesC : public EnvPreferencesC {
  public:
    // The branch names.
    static const StringC s_Root;
    static const StringC s_Common;
    static const StringC s_CommonRules;
    static const StringC s_CommonDownloadSettings;
    static const StringC s_CommonUploadSettings;
    static const StringC s_CommonRun;
    static const StringC s_CommonRunOnce;
    static const StringC s_Relaunch;
    static const StringC s_ListeningAgent;
    static const StringC s_MasterService;
    static const StringC s_InstallationAgent;
    static const StringC s_InventoryAgent;
    static const StringC s_UsageAgent;
    static const StringC s_SchedulingAgent;
    static const StringC s_PolicyAgent;
    static const StringC s_PolicySDK;
    static const StringC s_UploadingAgent;
    static const StringC s_SelectionAgent;
    static const StringC s_FailoverPlugin;
    static const StringC s_DistributionAgent;
    static const StringC s_DistributionLocations;
    static const StringC s_WarehousePolicy;
    static const StringC s_WarehousePolicyDistributor;
    static const StringC s_WarehousePolicyMigrator;
    static const StringC s_SecurityAgent;
    static const StringC s_SecurityService;
    // "Software\Corvane Corp\Corvane" and "Software\Policies\Corvane Corp\Corvane".
    static const StringC s_CorvaneRoot;
    static const StringC s_DefaultAlternateHive;
    // The p_AllUsers arguments: the machine hive and the user hive.
    static const BooleanT s_AllUsers;
    static const BooleanT s_CurrentUser;

    // The base bound to p_Env (the current context's when null); p_Prefs
    // (not owned; this object when null) supplies the records of names met
    // while enumerating and of SetToRegistry by name.
    explicit EnvMSWPreferencesC(env_EnvironmentI* p_Env = nullptr,
                                EnvPreferencesC* p_Prefs = nullptr);
    ~EnvMSWPreferencesC() override;

    // Slot order (after the 26 of the base) is part of the binary contract.
    // Results: 0, 0x80000001 (no store registry, or a read failed), or the
    // store's failure to open, create or enumerate. p_Key as text is a hive
    // name, a backslash and the subkey path.
    // Loads every value of the key (lock markers only with their values).
    virtual JexResultT GetFromRegistry(StringC p_Key, StringC p_Separator);
    virtual JexResultT GetFromRegistry(ConfRegKeyT p_Key, StringC p_Separator);
    // The branch's product key, then its policy key; always 0.
    virtual JexResultT GetFromRegistry(StringC p_Branch, BooleanT p_AllUsers, StringC p_Separator);
    // One value and its lock markers; the name overloads take the record
    // from this object's GetOption.
    virtual JexResultT GetValueFromRegistry(StringC p_Key, StringC p_Option, StringC p_Separator);
    virtual JexResultT GetValueFromRegistry(ConfRegKeyT p_Key, StringC p_Option,
                                            StringC p_Separator);
    virtual JexResultT GetValueFromRegistry(StringC p_Key, const env_EnvOptsC& p_Option,
                                            StringC p_Separator);
    virtual JexResultT GetValueFromRegistry(ConfRegKeyT p_Key, const env_EnvOptsC& p_Option,
                                            StringC p_Separator);
    virtual JexResultT GetValueFromRegistry(StringC p_Branch, BooleanT p_AllUsers,
                                            const env_EnvOptsC& p_Option, StringC p_Separator);
    virtual JexResultT GetValueFromRegistry(StringC p_Branch, BooleanT p_AllUsers,
                                            StringC p_Option, StringC p_Separator);
    // Writes the variable's expanded values joined by the whole separator
    // text as one string value; the name overloads ask m_Preferences.
    virtual JexResultT SetToRegistry(StringC p_Key, StringC p_Option, StringC p_Separator);
    virtual JexResultT SetToRegistry(ConfRegKeyT p_Key, StringC p_Option, StringC p_Separator);
    virtual JexResultT SetToRegistry(StringC p_Key, const env_EnvOptsC& p_Option,
                                     StringC p_Separator);
    virtual JexResultT SetToRegistry(ConfRegKeyT p_Key, const env_EnvOptsC& p_Option,
                                     StringC p_Separator);

    // "HKLM\" or "HKCU\" and the branch's product subkey.
    static StringC GetProductKey(StringC p_Branch, BooleanT p_AllUsers);
    // The product root and the branch's relative subkey; an unknown branch
    // gives the root.
    static StringC GetProductSubkey(StringC p_Branch);
    // The same in the policy tree, whose root is the preference
    // MachineAlternateRegistryHive (UserAlternateRegistryHive for the user
    // hive) of the current context, s_DefaultAlternateHive when empty.
    static StringC GetProductAlternateKey(StringC p_Branch, BooleanT p_AllUsers);
    static StringC GetProductAlternateSubKey(StringC p_Branch, BooleanT p_AllUsers);
    // The branch's subkey relative to a root ("\Common" ...); empty for
    // "Root" and unknown names. Branch names are matched exactly.
    static StringC GetProductRelativeSubKey(StringC p_Branch);

  protected:
    EnvPreferencesC* m_Preferences;
};
