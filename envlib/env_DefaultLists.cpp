// The built-in defaults: the rows the default builder applies, in order.
#include "envlib/env_DefaultTexts.h"

#include "envlib/env_EnvDefaultBuilderC.h"
#include "envlib/env_Names.h"

// The text is read as CC_ASCII, so a literal has to stay within ASCII. The macro carries no const
// of its own: with const before it the text is fixed, without it the builder can assign to it.
// These objects are built at start-up in no set order against the statics of other files, so
// applying a list from another file's static initializer could read a text that does not exist
// yet.
#define ENV_DEF(name, text) StringC name(text, StringC::CC_ASCII)

// These seven are writable and visible to other files because a full build of
// env_EnvDefaultBuilderC replaces them. The rows below hold their addresses, not copies, so a
// replacement shows when the list is applied afterwards. A builder given a list replaces nothing
// itself and applies whatever the texts hold at that moment: these start values, or those left by
// an earlier full build.
ENV_DEF(c_sBROWSERDef, "Netscape");
ENV_DEF(c_sBROWSEREXEDef, "netscape.exe");
ENV_DEF(c_sOSDef, "unknown");
ENV_DEF(c_sOSVERSIONDef, "0,0,0,0");
ENV_DEF(c_sOSNAMESDef, "$(OS)");
// Stays in force as long as no build finds a configured InstallDir. A configured "/srv/corvane"
// makes it "/srv/corvane/bin", and the reboot, postpone and plugin paths move with it.
ENV_DEF(c_sProgramPathDef, "/opt/corvane/bin");
// A full build replaces this with the program path plus "plugins", for instance
// "/opt/corvane/bin/plugins", before it applies the list. So "." reaches an environment only when
// a builder is given the list before any full build has run.
ENV_DEF(c_sPluginDirectoryDef, ".");

namespace {

// From here to the end of the namespace the texts are const and local to this file; other code
// reaches them through the pointers in the two tables. A text added here has no effect until a row
// names it.
const ENV_DEF(c_sAlertExecuteDef, "False");
// The names of texts and variables do not always agree, so look a text up in the table before
// changing it: this one is the default of c_sInstallOnly.
const ENV_DEF(c_sDownloadOnlyDef, "False");
const ENV_DEF(c_sVirusScanDef, "False");
const ENV_DEF(c_sVerifyFilesSignedDef, "False");
const ENV_DEF(c_sVerifyCatalogSignedDef, "False");
const ENV_DEF(c_sVerifyTrustOrSignDef, "False");
const ENV_DEF(c_sLoggingDef, "False");
const ENV_DEF(c_sBaseURLAlgoDef, "First");
const ENV_DEF(c_sServiceConnectTimeoutDef, "20");
const ENV_DEF(c_sServiceCreateTimeoutDef, "30");
const ENV_DEF(c_sNetworkTimeoutDef, "30");
const ENV_DEF(c_sNoStageDef, "False");
const ENV_DEF(c_sUserInteractionLevelDef, "Full");
const ENV_DEF(c_sPublicAppAccessDef, "FullAccess");
const ENV_DEF(c_sPrivateAppAccessDef, "FullAccess");
const ENV_DEF(c_sLauncherAppCacheDef, "$(CacheDirectory)");
const ENV_DEF(c_sNetworkRetriesDef, "1");
const ENV_DEF(c_sNetworkRetryPeriodIncrementDef, "0");
const ENV_DEF(c_sMaximumNetworkRetryPeriodDef, "300");
const ENV_DEF(c_sConnectionAttemptsDef, "2");
const ENV_DEF(c_sRotateConnectionsOnFailedConnectionAttemptDef, "False");
const ENV_DEF(c_sNetworkSenseDef, "True");
const ENV_DEF(c_sNetworkMinSpeedDef, "1");
const ENV_DEF(c_sNetworkHighSpeedDef, "0");
const ENV_DEF(c_sNetworkLowUsageDef, "100");
const ENV_DEF(c_sNetworkLowUsageLowerLimitDef, "100");
const ENV_DEF(c_sNetworkLowUsageUpperLimitDef, "100");
const ENV_DEF(c_sNetworkHighUsageDef, "100");
const ENV_DEF(c_sNetworkHighUsageLowerLimitDef, "100");
const ENV_DEF(c_sNetworkHighUsageUpperLimitDef, "100");
const ENV_DEF(c_sNetworkMaxRateDef, "0");
const ENV_DEF(c_sNetworkMaxByteLevelSpeedDef, "262144");
const ENV_DEF(c_sServerAuthenticationDef, "");
const ENV_DEF(c_sLogLevelDef, "A-z");
const ENV_DEF(c_sLogModulesDef, "default");
const ENV_DEF(c_sLogTypeDef, "Auto");
// Expanded when read: with CommonAppDataFolder at "/var/tmp/corvane" it gives
// "/var/tmp/corvane/log/corvane.log". When env_MakeFallbackDataFolder puts another folder in that
// variable, this path follows without being set again; a fixed path would keep pointing at the
// folder that was turned down.
const ENV_DEF(c_sLogFileDef, "$(CommonAppDataFolder)/log/corvane.log");
const ENV_DEF(c_sLogFileBakDef, "");
// Built from CommonAppDataFolder, not from LogFile: a configuration that moves only LogFile leaves
// this path where it was.
const ENV_DEF(c_sLogFileOldDef, "$(CommonAppDataFolder)/log/corvane.old");
const ENV_DEF(c_sLogFileSizeDef, "4000000");
const ENV_DEF(c_sCheckRegistryDef, "False");
const ENV_DEF(c_sForceCOMRegistrationDef, "False");
const ENV_DEF(c_sForceValidSignatureDef, "False");
const ENV_DEF(c_sDisplayAllAuthcodeDef, "False");
const ENV_DEF(c_sVerifyDownloadDef, "True");
const ENV_DEF(c_sAskAboutDependenciesDef, "False");
const ENV_DEF(c_sAskBeforeInstallingDef, "True");
const ENV_DEF(c_sPromptOnInstallCompletionDef, "False");
const ENV_DEF(c_sPromptOnUninstallCompletionDef, "False");
const ENV_DEF(c_sPromptOnCOMRegFailuresDef, "True");
// A fixed text: TMP, TEMP and TMPDIR, which GetTempDir reads, do not change it. As the list is
// applied last in AugmentNormalProperties, it also replaces a value that an earlier step of the
// build may have set.
const ENV_DEF(c_sTempDirectoryDef, "/var/tmp");
const ENV_DEF(c_sWinDirectoryDef, "/var/tmp");
const ENV_DEF(c_sSysDirectoryDef, "/var/tmp");
const ENV_DEF(c_sFontDirectoryDef, "/var/tmp");
const ENV_DEF(c_sProgramFilesDef, "/opt");
const ENV_DEF(c_sUninstallIShieldSilentlyDef, "Auto");
const ENV_DEF(c_sCmdLineOverridesDef, "False");
const ENV_DEF(c_sAddRemoveDef, "Default");
const ENV_DEF(c_sStagedPrefixDef, "stg");
const ENV_DEF(c_sSupplyWorstCaseReturnValueDef, "False");
const ENV_DEF(c_sSaveAllUserSymbolsDef, "False");
// The short names carry their own copies of the paths instead of $(TempDirectory) and the like, so
// changing TempDirectory leaves TEMP at "/var/tmp". Keep the two groups in step when editing a
// path.
const ENV_DEF(c_sTEMPDef, "/var/tmp");
const ENV_DEF(c_sWINDef, "/var/tmp");
const ENV_DEF(c_sSYSDef, "/var/tmp");
const ENV_DEF(c_sPROGFILESDef, "/opt");
const ENV_DEF(c_sSelfHealDef, "True");
const ENV_DEF(c_sAutoRedundancyDef, "True");
const ENV_DEF(c_sAllowMultipleInstancesDef, "True");
const ENV_DEF(c_sQuietUntilUpdateDef, "False");
const ENV_DEF(c_sConfirmSharedFileRemovalDef, "True");
const ENV_DEF(c_sPostponeUserInteractionLevelDef, "Full");
const ENV_DEF(c_sPostponeByDefaultDef, "False");
const ENV_DEF(c_sRebootIfRequiredDef, "False");
const ENV_DEF(c_sForceRebootDef, "False");
const ENV_DEF(c_sForceRebootIfLockedDef, "True");
const ENV_DEF(c_sUITimeoutWaitDef, "300");
const ENV_DEF(c_sRenotifyTimeoutDef, "240");
const ENV_DEF(c_sAllowRebootIfLockedDef, "False");
const ENV_DEF(c_sAllowRebootIfServerDef, "False");
const ENV_DEF(c_sSecurityPatchRebootIfRequiredDef, "True");
// The table passes a text on as it is spelled, so readers of this group of settings meet "true"
// and "false" beside the "True" and "False" of other rows.
const ENV_DEF(c_sAllowTimeoutIfLockedDef, "true");
const ENV_DEF(c_sRebootPromptCyclesDef, "0");
const ENV_DEF(c_sRebootPromptUnlimitedDef, "false");
const ENV_DEF(c_sRebootPromptWaitDef, "600");
const ENV_DEF(c_sRebootPreCommandDef, "");
const ENV_DEF(c_sRebootPostCommandDef, "");
const ENV_DEF(c_sRebootContinueAfterCmdFailureDef, "true");
const ENV_DEF(c_sRebootForceWindowToTopDef, "false");
const ENV_DEF(c_sRebootShowShutdownDef, "false");
const ENV_DEF(c_sAllowByteLevelDef, "True");
const ENV_DEF(c_sPropagatePkgChangedDef, "False");
const ENV_DEF(c_sComputerDomainDef, "$(OSComputerDomain)");
const ENV_DEF(c_sUserLogonDomainDef, "$(OSUserLogonDomain)");
// Takes two expansions, since ComputerDomain is itself $(OSComputerDomain). If that is "sales",
// this gives "sales_domain/"; if it is empty, "_domain/". The trailing slash is part of the value,
// so whatever is joined to it needs no slash of its own.
const ENV_DEF(c_sURLComputerDomainDef, "$(ComputerDomain)_domain/");
const ENV_DEF(c_sURLUserLogonDomainDef, "$(UserLogonDomain)_domain/");
const ENV_DEF(c_sUseLastUpdateLocationDef, "False");
const ENV_DEF(c_sPolicyServerPriorityDef, "50");
const ENV_DEF(c_sDetectApplicationVersionConflictsDef, "True");
const ENV_DEF(c_sExternalInstallerOutputDef, "stdoutpass,stderrpass");
const ENV_DEF(c_sExternalInstallerOutputLimitDef, "4096");
const ENV_DEF(c_sStageInactivePackagesDef, "False");
const ENV_DEF(c_sRebootPathDef, "$(ProgramPath)/reboot");
// The quotes belong to the value: they keep a path such as "/opt/my tools/reboot" in one piece
// when the line is split into words. Setting RebootPath alone is enough to change the program run,
// and arguments would go after the closing quote.
const ENV_DEF(c_sRebootCmdLineDef, "\"$(RebootPath)\"");
const ENV_DEF(c_sStrictInstallDef, "False");
// Lies in a cache folder below the data folder, not below $(CacheDirectory), so moving that one
// leaves the package database in place.
const ENV_DEF(c_sPackageDatabasePathDef, "$(CommonAppDataFolder)/cache/packagedb.cdb");
const ENV_DEF(c_sApplyLocalPolicyDef, "False");
const ENV_DEF(c_sApplyPolicyDef, "True");
const ENV_DEF(c_sDownloadPolicyDef, "True");
const ENV_DEF(c_sAllowPeerToPeerDef, "False");
const ENV_DEF(c_sIgnoreConnectionWindowsDef, "False");
const ENV_DEF(c_sPolicyRefreshPeriodDef, "0");
const ENV_DEF(c_sPolicyPackageRefreshPeriodDef, "0");
const ENV_DEF(c_sInstallationStatusRefreshPeriodDef, "604800");
const ENV_DEF(c_sNeverMoveOnRebootDef, "False");
const ENV_DEF(c_sReInstallRequiresVersionChangeDef, "True");
const ENV_DEF(c_sDisableUninstallBehaviourDef, "False");
const ENV_DEF(c_sPostponementQueryBeforeDef, "Download");
const ENV_DEF(c_sPostponePathDef, "$(ProgramPath)/tqmpostpone");
const ENV_DEF(c_sPostponeCmdLineDef, "\"$(PostponePath)\"");
const ENV_DEF(c_sSupportMSIRebootReturnCodeDef, "False");
const ENV_DEF(c_sPolicyStepDef, "Install");
// This text and the ones below it go to c_asSecDefList, which AugmentSecurityProperties applies
// after the normal properties. A builder given c_asEnvDefList alone does not set them.
const ENV_DEF(c_sUseTrustDatabaseDef, "False");
const ENV_DEF(c_sCheckCatalogDigestDef, "False");
const ENV_DEF(c_sCheckFileDigestDef, "False");
const ENV_DEF(c_sCheckCertificateRevocationDef, "True");
const ENV_DEF(c_sCheckServerCertificateDef, "True");
// Root of the three paths below, and itself below the data folder: with CommonAppDataFolder at
// "/var/tmp/corvane" the certificate file is "/var/tmp/corvane/etc/ssl/cert.pem". Setting
// SSLDirectory to "/etc/ssl" moves the file and both folders at once; setting one of the three
// moves that one alone.
const ENV_DEF(c_sSSLDirectoryDef, "$(CommonAppDataFolder)/etc/ssl");
const ENV_DEF(c_sSSLCACertificateFileDef, "$(SSLDirectory)/cert.pem");
const ENV_DEF(c_sSSLCACertificatePathDef, "$(SSLDirectory)/certs");
const ENV_DEF(c_sSSLCRLPathDef, "$(SSLDirectory)/crls");

}  // namespace
#undef ENV_DEF

// Rows are applied from top to bottom. LogFile stands twice with the same text, so its second row
// leaves the same value. Other rows can change places freely, since $(Name) references are
// resolved on reading and not while the list runs. The closing null pair ends the loop: a row
// after it would not be applied, and without it the loop would read past the array.
const DefValue env_EnvDefaultBuilderC::c_asEnvDefList[] = {
    {&c_sAlertExecute, &c_sAlertExecuteDef},
    {&c_sInstallOnly, &c_sDownloadOnlyDef},
    {&c_sVirusScan, &c_sVirusScanDef},
    {&c_sVerifyFilesSigned, &c_sVerifyFilesSignedDef},
    {&c_sVerifyCatalogSigned, &c_sVerifyCatalogSignedDef},
    {&c_sVerifyTrustOrSign, &c_sVerifyTrustOrSignDef},
    {&c_sLogging, &c_sLoggingDef},
    {&c_sBROWSER, &c_sBROWSERDef},
    {&c_sBROWSEREXE, &c_sBROWSEREXEDef},
    {&c_sBaseURLAlgo, &c_sBaseURLAlgoDef},
    {&c_sServiceConnectTimeout, &c_sServiceConnectTimeoutDef},
    {&c_sServiceCreateTimeout, &c_sServiceCreateTimeoutDef},
    {&c_sTimeoutWait, &c_sNetworkTimeoutDef},
    {&c_sNoStage, &c_sNoStageDef},
    {&c_sUserInteractionLevel, &c_sUserInteractionLevelDef},
    {&c_sPublicAppAccess, &c_sPublicAppAccessDef},
    {&c_sPrivateAppAccess, &c_sPrivateAppAccessDef},
    {&c_sLauncherAppCache, &c_sLauncherAppCacheDef},
    {&c_sNetworkRetries, &c_sNetworkRetriesDef},
    {&c_sNetworkRetryPeriodIncrement, &c_sNetworkRetryPeriodIncrementDef},
    {&c_sMaximumNetworkRetryPeriod, &c_sMaximumNetworkRetryPeriodDef},
    {&c_sConnectionAttempts, &c_sConnectionAttemptsDef},
    {&c_sRotateConnectionsOnFailedConnectionAttempt, &c_sRotateConnectionsOnFailedConnectionAttemptDef},
    {&c_sNetworkSense, &c_sNetworkSenseDef},
    {&c_sNetworkMinSpeed, &c_sNetworkMinSpeedDef},
    {&c_sNetworkHighSpeed, &c_sNetworkHighSpeedDef},
    {&c_sNetworkLowUsage, &c_sNetworkLowUsageDef},
    {&c_sNetworkLowUsageLowerLimit, &c_sNetworkLowUsageLowerLimitDef},
    {&c_sNetworkLowUsageUpperLimit, &c_sNetworkLowUsageUpperLimitDef},
    {&c_sNetworkHighUsage, &c_sNetworkHighUsageDef},
    {&c_sNetworkHighUsageLowerLimit, &c_sNetworkHighUsageLowerLimitDef},
    {&c_sNetworkHighUsageUpperLimit, &c_sNetworkHighUsageUpperLimitDef},
    {&c_sNetworkMaxRate, &c_sNetworkMaxRateDef},
    {&c_sNetworkMaxByteLevelSpeed, &c_sNetworkMaxByteLevelSpeedDef},
    {&c_sPasswordList, &c_sServerAuthenticationDef},
    {&c_sLoggingLevel, &c_sLogLevelDef},
    {&c_sLogModules, &c_sLogModulesDef},
    {&c_sLogType, &c_sLogTypeDef},
    {&c_sLogFile, &c_sLogFileDef},
    {&c_sLogFileBak, &c_sLogFileBakDef},
    {&c_sLogFile, &c_sLogFileDef},
    {&c_sLogFileOld, &c_sLogFileOldDef},
    {&c_sLogFileSize, &c_sLogFileSizeDef},
    {&c_sCheckRegistry, &c_sCheckRegistryDef},
    {&c_sForceCOMRegistration, &c_sForceCOMRegistrationDef},
    {&c_sForceValidSignature, &c_sForceValidSignatureDef},
    {&c_sDisplayAllAuthcode, &c_sDisplayAllAuthcodeDef},
    {&c_sVerifyDownload, &c_sVerifyDownloadDef},
    {&c_sAskAboutDependencies, &c_sAskAboutDependenciesDef},
    {&c_sAskBeforeInstalling, &c_sAskBeforeInstallingDef},
    {&c_sPromptOnInstallCompletion, &c_sPromptOnInstallCompletionDef},
    {&c_sPromptOnUninstallCompletion, &c_sPromptOnUninstallCompletionDef},
    {&c_sPromptOnCOMRegFailures, &c_sPromptOnCOMRegFailuresDef},
    {&c_sOS, &c_sOSDef},
    {&c_sOSVERSION, &c_sOSVERSIONDef},
    {&c_sOSNAMES, &c_sOSNAMESDef},
    {&c_sTempDirectory, &c_sTempDirectoryDef},
    {&c_sWinDirectory, &c_sWinDirectoryDef},
    {&c_sSysDirectory, &c_sSysDirectoryDef},
    {&c_sFontDirectory, &c_sFontDirectoryDef},
    {&c_sProgramPath, &c_sProgramPathDef},
    {&c_sProgramFiles, &c_sProgramFilesDef},
    {&c_sUninstallIShieldSilently, &c_sUninstallIShieldSilentlyDef},
    {&c_sCmdLineOverrides, &c_sCmdLineOverridesDef},
    {&c_sAddRemove, &c_sAddRemoveDef},
    {&c_sStagedPrefix, &c_sStagedPrefixDef},
    {&c_sSupplyWorstCaseReturnValue, &c_sSupplyWorstCaseReturnValueDef},
    {&c_sSaveAllUserSymbols, &c_sSaveAllUserSymbolsDef},
    {&c_sTEMP, &c_sTEMPDef},
    {&c_sWIN, &c_sWINDef},
    {&c_sSYS, &c_sSYSDef},
    {&c_sPROGFILES, &c_sPROGFILESDef},
    {&c_sPluginDirectory, &c_sPluginDirectoryDef},
    {&c_sSelfHeal, &c_sSelfHealDef},
    {&c_sAutoRedundancy, &c_sAutoRedundancyDef},
    {&c_sAllowMultipleInstances, &c_sAllowMultipleInstancesDef},
    {&c_sQuietUntilUpdate, &c_sQuietUntilUpdateDef},
    {&c_sConfirmSharedFileRemoval, &c_sConfirmSharedFileRemovalDef},
    {&c_sPostponeUserInteractionLevel, &c_sPostponeUserInteractionLevelDef},
    {&c_sPostponeByDefault, &c_sPostponeByDefaultDef},
    {&c_sRebootIfRequired, &c_sRebootIfRequiredDef},
    {&c_sForceReboot, &c_sForceRebootDef},
    {&c_sForceRebootIfLocked, &c_sForceRebootIfLockedDef},
    {&c_sUITimeoutWait, &c_sUITimeoutWaitDef},
    {&c_sRenotifyTimeout, &c_sRenotifyTimeoutDef},
    {&c_sAllowRebootIfLocked, &c_sAllowRebootIfLockedDef},
    {&c_sAllowRebootIfServer, &c_sAllowRebootIfServerDef},
    {&c_sSecurityPatchRebootIfRequired, &c_sSecurityPatchRebootIfRequiredDef},
    {&c_sAllowTimeoutIfLocked, &c_sAllowTimeoutIfLockedDef},
    {&c_sRebootPromptCycles, &c_sRebootPromptCyclesDef},
    {&c_sRebootPromptUnlimited, &c_sRebootPromptUnlimitedDef},
    {&c_sRebootPromptWait, &c_sRebootPromptWaitDef},
    {&c_sRebootPreCommand, &c_sRebootPreCommandDef},
    {&c_sRebootPostCommand, &c_sRebootPostCommandDef},
    {&c_sRebootContinueAfterCmdFailure, &c_sRebootContinueAfterCmdFailureDef},
    {&c_sRebootForceWindowToTop, &c_sRebootForceWindowToTopDef},
    {&c_sRebootShowShutdown, &c_sRebootShowShutdownDef},
    {&c_sAllowByteLevel, &c_sAllowByteLevelDef},
    {&c_sPropagatePkgChanged, &c_sPropagatePkgChangedDef},
    {&c_sComputerDomain, &c_sComputerDomainDef},
    {&c_sUserLogonDomain, &c_sUserLogonDomainDef},
    {&c_sURLComputerDomain, &c_sURLComputerDomainDef},
    {&c_sURLUserLogonDomain, &c_sURLUserLogonDomainDef},
    {&c_sUseLastUpdateLocation, &c_sUseLastUpdateLocationDef},
    {&c_sPolicyServerPriority, &c_sPolicyServerPriorityDef},
    {&c_sDetectApplicationVersionConflicts, &c_sDetectApplicationVersionConflictsDef},
    {&c_sExternalInstallerOutput, &c_sExternalInstallerOutputDef},
    {&c_sExternalInstallerOutputLimit, &c_sExternalInstallerOutputLimitDef},
    {&c_sStageInactivePackages, &c_sStageInactivePackagesDef},
    {&c_sRebootPath, &c_sRebootPathDef},
    {&c_sRebootCmdLine, &c_sRebootCmdLineDef},
    {&c_sStrictInstall, &c_sStrictInstallDef},
    {&c_sPackageDatabasePath, &c_sPackageDatabasePathDef},
    {&c_sApplyLocalPolicy, &c_sApplyLocalPolicyDef},
    {&c_sApplyPolicy, &c_sApplyPolicyDef},
    {&c_sDownloadPolicy, &c_sDownloadPolicyDef},
    {&c_sAllowPeerToPeer, &c_sAllowPeerToPeerDef},
    {&c_sIgnoreConnectionWindows, &c_sIgnoreConnectionWindowsDef},
    {&c_sPolicyRefreshPeriod, &c_sPolicyRefreshPeriodDef},
    {&c_sPolicyPackageRefreshPeriod, &c_sPolicyPackageRefreshPeriodDef},
    {&c_sInstallationStatusRefreshPeriod, &c_sInstallationStatusRefreshPeriodDef},
    {&c_sNeverMoveOnReboot, &c_sNeverMoveOnRebootDef},
    {&c_sReInstallRequiresVersionChange, &c_sReInstallRequiresVersionChangeDef},
    {&c_sDisableUninstallBehaviour, &c_sDisableUninstallBehaviourDef},
    {&c_sPostponementQueryBefore, &c_sPostponementQueryBeforeDef},
    {&c_sPostponePath, &c_sPostponePathDef},
    {&c_sPostponeCmdLine, &c_sPostponeCmdLineDef},
    {&c_sSupportMSIRebootReturnCode, &c_sSupportMSIRebootReturnCodeDef},
    {&c_sPolicyStep, &c_sPolicyStepDef},
    {nullptr, nullptr},
};

// Needs its own null pair at the end. If a name ever stood in both lists, a full build would leave
// this list's value, as it runs second.
const DefValue env_EnvDefaultBuilderC::c_asSecDefList[] = {
    {&c_sUseTrustDatabase, &c_sUseTrustDatabaseDef},
    {&c_sCheckCatalogDigest, &c_sCheckCatalogDigestDef},
    {&c_sCheckFileDigest, &c_sCheckFileDigestDef},
    {&c_sCheckCertificateRevocation, &c_sCheckCertificateRevocationDef},
    {&c_sCheckServerCertificate, &c_sCheckServerCertificateDef},
    {&c_sSSLDirectory, &c_sSSLDirectoryDef},
    {&c_sSSLCACertificateFile, &c_sSSLCACertificateFileDef},
    {&c_sSSLCACertificatePath, &c_sSSLCACertificatePathDef},
    {&c_sSSLCRLPath, &c_sSSLCRLPathDef},
    {nullptr, nullptr},
};
