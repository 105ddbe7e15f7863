// The product and policy key paths of EnvMSWPreferencesC.
#include <utility>
#include <vector>

#include "envlib/EnvMSWPreferencesC.h"
#include "envlib/env_Names.h"

// Except for the last two, these texts are lookup names, not paths. productBranches maps each to
// its path, and the two can differ: InstallationAgent leads to \Launcher\CurrentVersion.
#define ENV_BRANCH(member, text) const StringC EnvMSWPreferencesC::member(text, StringC::CC_ASCII)
ENV_BRANCH(s_Root, "Root");
ENV_BRANCH(s_Common, "Common");
ENV_BRANCH(s_CommonRules, "Rules");
ENV_BRANCH(s_CommonDownloadSettings, "CommonDownloadSettings");
ENV_BRANCH(s_CommonUploadSettings, "CommonUploadSettings");
ENV_BRANCH(s_CommonRun, "CommonRun");
ENV_BRANCH(s_CommonRunOnce, "CommonRunOnce");
ENV_BRANCH(s_Relaunch, "Relaunch");
ENV_BRANCH(s_ListeningAgent, "ListeningAgent");
ENV_BRANCH(s_MasterService, "MasterService");
ENV_BRANCH(s_InstallationAgent, "InstallationAgent");
ENV_BRANCH(s_InventoryAgent, "InventoryAgent");
ENV_BRANCH(s_UsageAgent, "UsageAgent");
ENV_BRANCH(s_SchedulingAgent, "SchedulingAgent");
ENV_BRANCH(s_PolicyAgent, "PolicyAgent");
ENV_BRANCH(s_PolicySDK, "PolicySDK");
ENV_BRANCH(s_UploadingAgent, "UploadingAgent");
ENV_BRANCH(s_SelectionAgent, "SelectionAgent");
ENV_BRANCH(s_FailoverPlugin, "FailoverPlugin");
ENV_BRANCH(s_DistributionAgent, "DistributionAgent");
ENV_BRANCH(s_DistributionLocations, "DistributionLocations");
ENV_BRANCH(s_WarehousePolicy, "WarehousePolicy");
ENV_BRANCH(s_WarehousePolicyDistributor, "WarehousePolicyDistributor");
ENV_BRANCH(s_WarehousePolicyMigrator, "WarehousePolicyMigrator");
ENV_BRANCH(s_SecurityAgent, "SecurityAgent");
ENV_BRANCH(s_SecurityService, "SecurityService");
// This and the next are key paths without a hive, and without a trailing backslash because the
// branch paths appended to them begin with one.
ENV_BRANCH(s_CorvaneRoot, "Software\\Corvane Corp\\Corvane");
ENV_BRANCH(s_DefaultAlternateHive, "Software\\Policies\\Corvane Corp\\Corvane");
#undef ENV_BRANCH

// Values for p_AllUsers: 1 selects HKLM, 0 selects HKCU.
const BooleanT EnvMSWPreferencesC::s_AllUsers = 1;
const BooleanT EnvMSWPreferencesC::s_CurrentUser = 0;

namespace {

typedef std::vector<std::pair<StringC, StringC>> BranchTableT;

// Filled by the first caller, which must be alone (start-up, main thread).
BranchTableT& productBranches() {
    // An empty table means not yet filled. The language guards only the construction of the
    // static, not the loop that fills it, so a second thread arriving meanwhile could find a
    // partial table.
    static BranchTableT table;
    if (!table.empty()) return table;
    // The rows point at the static members and the loop below copies their text, so the first call
    // must come after those members are initialised. A path is either empty or starts with a
    // backslash, so it can follow a root directly.
    const std::pair<const StringC*, const char*> rows[] = {
        {&EnvMSWPreferencesC::s_Root, ""},
        {&EnvMSWPreferencesC::s_Common, "\\Common"},
        {&EnvMSWPreferencesC::s_CommonRules, "\\Common\\Rules"},
        {&EnvMSWPreferencesC::s_CommonDownloadSettings, "\\Common\\DownloadSettings"},
        {&EnvMSWPreferencesC::s_CommonUploadSettings, "\\Common\\UploadSettings"},
        {&EnvMSWPreferencesC::s_CommonRun, "\\Common\\Run"},
        {&EnvMSWPreferencesC::s_CommonRunOnce, "\\Common\\RunOnce"},
        {&EnvMSWPreferencesC::s_Relaunch, "\\Relaunch\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_ListeningAgent, "\\Listening Agent\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_MasterService, "\\Master Service\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_InstallationAgent, "\\Launcher\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_InventoryAgent, "\\Tracker\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_UsageAgent, "\\Usage Agent\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_SchedulingAgent, "\\Schedule Agent\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_PolicyAgent, "\\Policy Client\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_PolicySDK, "\\Policy SDK\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_UploadingAgent, "\\Uploader\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_SelectionAgent, "\\Selector\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_FailoverPlugin, "\\PathRank\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_DistributionAgent, "\\Replication Agent\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_DistributionLocations, "\\DeploymentLocations\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_WarehousePolicy, "\\Policy\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_WarehousePolicyDistributor, "\\Policy Distributor\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_WarehousePolicyMigrator, "\\Policy Migrator\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_SecurityAgent, "\\Security Agent\\CurrentVersion"},
        {&EnvMSWPreferencesC::s_SecurityService, "\\Security Service\\CurrentVersion"},
    };
    for (const auto& row : rows) {
        table.emplace_back(*row.first, StringC(row.second, StringC::CC_ASCII));
    }
    return table;
}

// The backslash belongs to the prefix because subkeys start without one.
StringC hivePrefix(BooleanT p_AllUsers) {
    return StringC(p_AllUsers ? "HKLM\\" : "HKCU\\", StringC::CC_ASCII);
}

}  // namespace

// An unknown branch gives the same empty text as s_Root, so the methods below then build the key
// of the root itself.
StringC EnvMSWPreferencesC::GetProductRelativeSubKey(StringC p_Branch) {
    for (const auto& row : productBranches()) {
        if (row.first == p_Branch) return row.second;
    }
    return StringC();
}

StringC EnvMSWPreferencesC::GetProductSubkey(StringC p_Branch) {
    return s_CorvaneRoot + GetProductRelativeSubKey(p_Branch);
}

// For s_CommonRun and 1 the result is HKLM\, then s_CorvaneRoot, then \Common\Run. ProductKeyT in
// EnvUnixC.cpp cuts the s_Root key at its first and last backslash into hive, subkey and parent,
// so it depends on this shape.
StringC EnvMSWPreferencesC::GetProductKey(StringC p_Branch, BooleanT p_AllUsers) {
    const StringC subkey = GetProductSubkey(p_Branch);
    return subkey.isEmpty() ? StringC() : hivePrefix(p_AllUsers) + subkey;
}

StringC EnvMSWPreferencesC::GetProductAlternateSubKey(StringC p_Branch, BooleanT p_AllUsers) {
    EnvPreferencesC current(nullptr);
    // Both flags of a new EnvPreferencesC are on, so a missing preference reads as empty text
    // without being created, and a set one has its references expanded.
    StringC root = current.GetValue(
        p_AllUsers ? c_sMachineAlternateRegistryHive : c_sUserAlternateRegistryHive, 1);
    // Unset and empty alike fall back to one default, shared by machine and user. A root from a
    // preference needs no hive, which GetProductAlternateKey adds, and no trailing backslash.
    if (root.isEmpty()) root = s_DefaultAlternateHive;
    return root + GetProductRelativeSubKey(p_Branch);
}

// p_AllUsers counts twice, choosing the preference and then the hive. With no preference set,
// s_Relaunch and 0 give HKCU\, then s_DefaultAlternateHive, then \Relaunch\CurrentVersion.
StringC EnvMSWPreferencesC::GetProductAlternateKey(StringC p_Branch, BooleanT p_AllUsers) {
    const StringC subkey = GetProductAlternateSubKey(p_Branch, p_AllUsers);
    return subkey.isEmpty() ? StringC() : hivePrefix(p_AllUsers) + subkey;
}
