/*
 * Defines the tracker's fixed preference names as constants and looks up a name's record among
 * them. The constants come from the same macro table that declares them in the class, while
 * GetOption walks a separate list of pointers to them. The constants are built during static
 * initialisation, so a static object in another translation unit can't count on them being ready.
 * The two loading steps at the end do nothing and report success, which leaves them as places for
 * a subclass to override.
 */
#include "tracker/trklib/TrkPreferencesC.h"

namespace {

// Turns a table key into a StringC. The unnamed namespace keeps it apart from helpers of the same
// name in other translation units.
StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

}  // namespace

// Built in table order; one translation unit, so the order holds.
#define TRK_DEFINE_PREFERENCE(member, key, bits) \
    const env_EnvOptsC TrkPreferencesC::c_##member(ascii(key), bits);
// Each table entry becomes one definition: M(X, key, bits) gives TrkPreferencesC::c_X, built from
// the key's text and its bits. A new entry is thereby declared and defined, but GetOption doesn't
// find its record until its address is also put into c_EnvironmentList.
TRK_PREFERENCE_NAMES(TRK_DEFINE_PREFERENCE)
#undef TRK_DEFINE_PREFERENCE

const StringC TrkPreferencesC::c_MachineInventory("Machine", StringC::CC_ASCII);
// IsUserType compares against this text, and TrkRunFolders passes it on as an inventory type, so
// both depend on its spelling.
const StringC TrkPreferencesC::c_UserInventory("User", StringC::CC_ASCII);
const StringC TrkPreferencesC::c_UserGeneration("UserGeneration", StringC::CC_ASCII);

// "USER" gives true; "Users", "Machine" and an empty text give false. A false result therefore
// doesn't prove that the type is "Machine".
bool TrkPreferencesC::IsUserType(const StringC& p_Type) {
    return p_Type.equalCI(c_UserInventory) != 0;
}

// Holds addresses rather than copies, so the list itself is valid before the constants are
// constructed, though reading through it is not. The closing nullptr is the only thing that stops
// GetOption's walk, so new entries go before it. Their order decides only which record wins should
// two names be equal ignoring case.
const env_EnvOptsC* const TrkPreferencesC::c_EnvironmentList[] = {
    &TrkPreferencesC::c_IncludeDirectory,
    &TrkPreferencesC::c_ExcludeDirectory,
    &TrkPreferencesC::c_IncludeExtension,
    &TrkPreferencesC::c_ExcludeExtension,
    &TrkPreferencesC::c_IncludeFile,
    &TrkPreferencesC::c_ExcludeFile,
    &TrkPreferencesC::c_IncludeMD5,
    &TrkPreferencesC::c_ExcludeMD5,
    &TrkPreferencesC::c_IncludeRegistryKey,
    &TrkPreferencesC::c_Recurse,
    &TrkPreferencesC::c_VersionInfo,
    &TrkPreferencesC::c_MSI,
    &TrkPreferencesC::c_MSIOpenProducts,
    &TrkPreferencesC::c_UserInteractionLevel,
    &TrkPreferencesC::c_Upload,
    &TrkPreferencesC::c_UploadFile,
    &TrkPreferencesC::c_UploadRule,
    &TrkPreferencesC::c_UploadLocation,
    &TrkPreferencesC::c_DateTimeFormat,
    &TrkPreferencesC::c_InventoryType,
    &TrkPreferencesC::c_UserInventoryDirectory,
    &TrkPreferencesC::c_MachineInventoryDirectory,
    &TrkPreferencesC::c_InventoryDirectory,
    &TrkPreferencesC::c_InventoryFile,
    &TrkPreferencesC::c_InventoryExtension,
    &TrkPreferencesC::c_Compress,
    &TrkPreferencesC::c_CompressedExtension,
    &TrkPreferencesC::c_SysDirectory,
    &TrkPreferencesC::c_WinDirectory,
    &TrkPreferencesC::c_ProgramFiles,
    &TrkPreferencesC::c_LogMsgCatPath,
    &TrkPreferencesC::c_Title,
    &TrkPreferencesC::c_Version,
    &TrkPreferencesC::c_ProgressDepth,
    &TrkPreferencesC::c_ShowIcon,
    &TrkPreferencesC::c_MachineName,
    &TrkPreferencesC::c_MachineId,
    &TrkPreferencesC::c_UserName,
    &TrkPreferencesC::c_UserId,
    &TrkPreferencesC::c_FullyQualifiedDomainName,
    &TrkPreferencesC::c_DateTime,
    &TrkPreferencesC::c_Hardware,
    &TrkPreferencesC::c_UserHardware,
    &TrkPreferencesC::c_WMI,
    &TrkPreferencesC::c_WMIConfigFile,
    &TrkPreferencesC::c_HyperV,
    &TrkPreferencesC::c_MSSQL,
    &TrkPreferencesC::c_LowProfile,
    &TrkPreferencesC::c_Difference,
    &TrkPreferencesC::c_Generation,
    &TrkPreferencesC::c_GenerationMax,
    &TrkPreferencesC::c_IncrementalDiff,
    &TrkPreferencesC::c_IncludeMachineInventory,
    &TrkPreferencesC::c_IncludeUserInventory,
    &TrkPreferencesC::c_CorvanePackages,
    &TrkPreferencesC::c_Configuration,
    &TrkPreferencesC::c_ExpectHardware,
    &TrkPreferencesC::c_ExpectSoftware,
    &TrkPreferencesC::c_BenchmarkCPU,
    &TrkPreferencesC::c_EnableWinOldApp,
    &TrkPreferencesC::c_Security,
    &TrkPreferencesC::c_SecurityAnalysisRule,
    &TrkPreferencesC::c_SecurityAnalysisFile,
    &TrkPreferencesC::c_TrackProductKey,
    &TrkPreferencesC::c_TrackFilesInUserInventory,
    &TrkPreferencesC::c_ExpectTrackFilesInUserInventory,
    &TrkPreferencesC::c_GenerateMD5,
    &TrkPreferencesC::c_DetectMultiCore,
    &TrkPreferencesC::c_DetectSerial,
    &TrkPreferencesC::c_LibsmbiosCmdLine,
    &TrkPreferencesC::c_PackageDatabaseTypes,
    &TrkPreferencesC::c_IncludePermissionsMask,
    &TrkPreferencesC::c_ExcludePermissionsMask,
    &TrkPreferencesC::c_IncludeExecutables,
    &TrkPreferencesC::c_IncludeNetworkDrives,
    &TrkPreferencesC::c_PlatformSpecificPackages,
    &TrkPreferencesC::c_IncludeFileSystemType,
    &TrkPreferencesC::c_ExcludeFileSystemType,
    &TrkPreferencesC::c_TLMAgentIniPath,
    &TrkPreferencesC::c_TLMStandaloneIniPath,
    &TrkPreferencesC::c_EmbedFileContentExtension,
    &TrkPreferencesC::c_EmbedFileContentMaxSize,
    &TrkPreferencesC::c_DeviceID,
    &TrkPreferencesC::c_ScanFiles,
    &TrkPreferencesC::c_UploadCredFileKey,
    &TrkPreferencesC::c_UploadCredFile,
    &TrkPreferencesC::c_UploadUser,
    &TrkPreferencesC::c_UploadPassword,
    &TrkPreferencesC::c_UploadCurl,
    &TrkPreferencesC::c_UploadCurlCommand,
    &TrkPreferencesC::c_EmbedFileContentDirectory,
    &TrkPreferencesC::c_ExcludeEmbedFileContentDirectory,
    &TrkPreferencesC::c_SwidTagExtension,
    &TrkPreferencesC::c_DB2users,
    nullptr,
};

TrkPreferencesC::TrkPreferencesC() : EnvPreferencesC(nullptr) {}

TrkPreferencesC::~TrkPreferencesC() {}

// A linear search that returns a copy, so the caller can't change the shared constants through the
// result.
env_EnvOptsC TrkPreferencesC::GetOption(StringC p_Option) {
    for (const env_EnvOptsC* const* entry = c_EnvironmentList; *entry != nullptr; ++entry) {
        // The match returns the list's own spelling: a record named "Abc" asked for as "ABC" comes
        // back as "Abc", with its bits.
        if ((*entry)->Name().equalCI(p_Option)) return **entry;
    }
    // An unknown name is not an error. It comes back with the default options, and nothing in the
    // return path tells the caller that the list had no match.
    return env_EnvOptsC(p_Option, env_EnvOptsC::options_default);
}

// Returning 0 counts as success, so a loading chain that stops at the first failure goes on past
// this step.
ErrorT TrkPreferencesC::LoadRegistryPreferences() { return 0; }

ErrorT TrkPreferencesC::LoadXMLPreferences() { return 0; }
