// sxtrack: brings up the shared services in a fixed order, loads the tracker
// preferences, makes sure only one tracker runs on its data folder, publishes the
// program's tracker class, loads the plug-ins (which may replace or wrap the
// tracker), creates the tracker by its class name, runs one inventory and
// takes everything down again in reverse order.
#include <sys/prctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/comlib/ComNameRegistryI.h"
#include "common/comlib/ComObjectEntryC.h"
#include "common/comlib/ComRegistryC.h"
#include "common/comlib/ComServerC.h"
#include "common/confapi/api/ConfRegTypes.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/EntryAtName.h"
#include "common/file/PathTrust.h"
#include "common/netlib/InetAddressC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/process/ProcessEnvBlock.h"
#include "common/semlib/FileLockC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvUnixC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogFileLoggerC.h"
#include "loglib/log_LogManagerC.h"
#include "sxklib/SXContextC.h"
#include "sxllib/SxlContextC.h"
#include "sxllib/SxlPluginManagerC.h"
#include "tracker/trklib/JexSXTTrackerI.h"
#include "tracker/trklib/TrkGenerationSave.h"
#include "tracker/trklib/TrkKilledRun.h"
#include "tracker/trklib/TrkOutOfMemory.h"
#include "tracker/trklib/TrkPreferenceMessages.h"
#include "tracker/trklib/TrkRunFolders.h"
#include "tracker/trklib/TrkRunRecord.h"
#include "tracker/trklib/TrkRunSecond.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/TrkTrace.h"
#include "tracker/trklib/TrkTraceProfile.h"
#include "tracker/trklib/TrkTrackerGUIC.h"
#include "tracker/trklib/TrkUnixPreferencesC.h"
#include "tracker/trklib/TrkUnixTrackerC.h"
#include "tracker/trklib/TrkUnknownSettings.h"
#include "tracker/tools/sxtrack/SxtrackMessages.h"

// The program's class table: the Unix tracker's entry, then the terminator.
static ComObjectEntryC s_UnixTrackerEntry(CLSID_TrkUnixTracker, &TrkUnixTrackerFactoryC::Clone);
static ComObjectEntryC* s_AppTable[] = {&s_UnixTrackerEntry, nullptr};
static ComServerC* s_ObjectServer = nullptr;
// The single-instance lock: a file in the data folder, where only the
// accounts that may run the tracker there can make or hold it.
static const char s_TrackerLockName[] = "tracker.lock";

// Memory that runs out from the first allocation on ends in words, never
// in an abort: set before the initialisers of the shared libraries run
// (an executable's preinit functions come first), whose statics allocate.
static void answerNoMemory() { TrkInstallOutOfMemoryHandler(nullptr); }
__attribute__((section(".preinit_array"), used)) static void (*const s_AnswerNoMemory)() = &answerNoMemory;

namespace {

using namespace sxtmsg;

// The process keeps only the low 8 bits of main's value: a failure whose
// low byte is 0 would read as success, so it exits 1.
int exitStatus(ErrorT p_Code) {
    const int low = static_cast<int>(static_cast<unsigned>(p_Code) & 0xFFu);
    return failed(p_Code) && low == 0 ? 1 : low;
}

log_LogManagerI& log() { return log_LogManagerC::Instance(); }

// A run whose log could not be written has failed, whatever its steps gave:
// the errno of the first line lost (said on the standard output then).
ErrorT withLogFailure(ErrorT p_Result) {
    const int lost = log_LogFileLoggerC::WriteFailure();
    return succeeded(p_Result) && lost != 0 ? static_cast<ErrorT>(errnoResult(lost)) : p_Result;
}

// Takes the start-up down before anything was written: for a refused
// configuration file, or a command line refused (said on the terminal).
int endStartup(ErrorT p_Code) {
    StreamRegistryC::Terminate();
    ComRegistryC::DeviceFinalize();
    return exitStatus(p_Code);
}

// A refused configuration file ends the start-up before anything is
// logged: the log's place would come from that very configuration.
int refuseConfiguration(ErrorT p_Code) {
    fprintf(stderr, "Error (s%um%u): %s\n", static_cast<unsigned>((p_Code >> 16) & 0xFFF),
            static_cast<unsigned>(p_Code & 0xFFFF), EnvUnixC::Refusal().c_str());
    return endStartup(p_Code);
}

// Without an install file that names both folders the Generation goes to a
// file of the data folder, which the run holds now; the install file is
// never made or written. A state file refused fails the run, in the log
// and on the terminal.
ErrorT keepStateInDataFolder(const std::string& p_Data) {
    if (!EnvUnixC::StateInDataFolder()) return 0;
    const std::string refusal = EnvUnixC::AttachStateFile(p_Data);
    if (!refusal.empty()) {
        TrkTerminalLine(c_txtStateFileRefused, refusal);
        log().Log('G', 0, c_msgStateFileRefused, c_txtStateFileRefused, refusal.c_str());
        return EnvUnixC::s_ConfigRefused;
    }
    const std::string state = p_Data + Sys8C(EnvUnixC::s_StateIni).value();
    // An install file that names one folder only is the administrator's to
    // mend: the terminal hears it too, since the log lies elsewhere then.
    if (!EnvUnixC::IncompleteInstallFile().empty()) {
        TrkTerminalLine(c_txtIncompleteInstall, EnvUnixC::IncompleteInstallFile(), state);
        log().Log('G', 0, c_msgIncompleteInstall, c_txtIncompleteInstall,
                  EnvUnixC::IncompleteInstallFile().c_str(), state.c_str());
    }
    if (!EnvUnixC::MissingInstallFile().empty()) {
        log().Log('G', 0, c_msgNoInstallFile, c_txtNoInstallFile, EnvUnixC::MissingInstallFile().c_str(),
                  state.c_str());
    }
    return 0;
}

// A save of what the start-up wrote into the settings file that failed
// (a full disk at its folder's sync, a file that cannot be replaced) is
// said, in the log and on the terminal; the run goes on.
void reportStartupUnwritten() {
    const std::string& why = EnvUnixC::StartupUnwritten();
    if (why.empty()) return;
    TrkTerminalLine(c_txtStartupUnwritten, EnvUnixC::SettingsFile(), why);
    log().Log('G', 0, c_msgStartupUnwritten, c_txtStartupUnwritten, EnvUnixC::SettingsFile().c_str(), why.c_str());
}

// Says once that the run waits, in the log and on the status line.
void reportWaiting() {
    log().Log('G', 0, c_msgWaiting, c_txtWaiting);
    TrkTrackerGUIC::Initialise();
    TrkTrackerGUIC::Instance().DisplayWaitingWindow();
}

// Why the lock file could not be used, naming it and what lies at its name
// (another user can put a folder or a FIFO there in a sticky data folder):
// in the log and on the terminal, where a run from cron is read.
void reportLockFile(const FileLockC& p_Lock, int p_Error) {
    if (p_Error == EACCES && p_Lock.Owner() >= 0) {
        const int owner = static_cast<int>(p_Lock.Owner());
        TrkTerminalLine(c_txtLockOfUser, p_Lock.Path(), owner);
        log().Log('G', 0, c_msgLockOfUser, c_txtLockOfUser, p_Lock.Path().c_str(), owner);
        return;
    }
    std::string reason = p_Error == EINVAL   ? "not a regular file"
                         : p_Error == EMLINK ? "it has a second name (a hard link)"
                                             : std::strerror(p_Error);
    const std::string entry = EntryAtNameText(p_Lock.Path());
    if (!entry.empty()) reason += ": it is " + entry;
    TrkTerminalLine(c_txtLockOfOther, p_Lock.Path(), reason);
    log().Log('G', 0, c_msgLockOfOther, c_txtLockOfOther, p_Lock.Path().c_str(), reason.c_str());
}

// A log refused for what lies at its name or on its way (another user's
// folder at the log folder's name, a log file others may write) ends the
// run before its work, which nothing would then record; the refusal itself
// was said on the standard output.
ErrorT endWithoutLog(ErrorT p_Result) {
    const int refused = log_LogFileLoggerC::OpenRefusal();
    if (failed(p_Result) || refused == 0) return p_Result;
    TrkTerminalLine(c_txtNoLog);
    return static_cast<ErrorT>(errnoResult(refused));
}

// The data folder of the run's preferences, which holds the lock file.
std::string dataFolder(TrkUnixPreferencesC& p_Preferences) {
    StringC folder = p_Preferences.GetValue(StringC("CommonAppDataFolder", StringC::CC_ASCII), 1);
    if (folder.isEmpty()) folder = EnvUnixC::GetCommonAppDataFolder();
    return std::string(Sys8C(folder).value());
}

// Before anything is written there: the data folder, made (private to this
// user) when it does not exist yet, must pass the folder rule. A refusal
// names it and why, and ends the start-up with the errno that describes it.
ErrorT prepareDataFolder(const std::string& p_Folder) {
    const FileFailureT refused = PathTrustMakeFolder(p_Folder, false, 0700);
    const std::string& problem = refused.m_Problem;
    const int error = refused.m_Errno;
    if (problem.empty()) return 0;
    // The log lies in that folder as a rule: the terminal hears it too.
    TrkTerminalLine(c_txtDataFolderRefused, p_Folder, problem);
    log().Log('G', 0, c_msgDataFolderRefused, c_txtDataFolderRefused, p_Folder.c_str(), problem.c_str());
    return error != 0 ? static_cast<ErrorT>(errnoResult(error)) : static_cast<ErrorT>(c_errFailure);
}

// Step 10: waits for the lock; a first try without waiting tells a busy
// lock (EAGAIN) apart, so that a run behind another is not silent. A
// failure ends the start-up with its errno.
ErrorT obtainLock(FileLockC& p_Lock, ErrorT p_Result) {
    log().Log('G', 0, c_msgObtaining, c_txtObtaining);
    errno = 0;
    bool taken = p_Lock.Obtain(0);
    if (!taken && errno == EAGAIN) {
        reportWaiting();
        errno = 0;
        taken = p_Lock.Obtain(1);
    }
    if (taken) {
        log().Log('G', 0, c_msgObtained, c_txtObtained);
        return p_Result;
    }
    const int error = errno;
    log().Log('G', 0, c_msgNoLock, c_txtNoLock, error);
    reportLockFile(p_Lock, error);
    return error != 0 ? static_cast<ErrorT>(errnoResult(error)) : static_cast<ErrorT>(c_errFailure);
}

// Steps 12 to 18: publishes the class table and the two class names, loads
// the plug-ins and creates the tracker by name.
ErrorT createTracker(SxlPluginManagerC& p_Plugins, JexSXTTrackerI** p_Tracker) {
    s_ObjectServer = new ComServerC(s_AppTable);
    ComNameRegistryI* names = nullptr;
    ComRegistryC::Instance()->QueryInterface(IID_ComNameRegistry, reinterpret_cast<void**>(&names));
    if (names == nullptr) {
        assertFatal("NameRegistry != 0", __FILE__, __LINE__);
        return c_errFailure;
    }
    char tracker[] = "Tracker";
    char trackerDefault[] = "TrackerDefault";
    names->RegisterClassName(tracker, CLSID_TrkUnixTracker);
    names->RegisterClassName(trackerDefault, CLSID_TrkUnixTracker);
    s_ObjectServer->Register(ComRegistryC::Instance());
    p_Plugins.LoadPlugins();

    char* name = tracker;
    IUnknown* made = nullptr;
    const ErrorT result = names->GetInstance(name, IID_JexSXTTracker, &made);
    names->Release();
    if (failed(result) || made == nullptr) return failed(result) ? result : c_errFailure;
    *p_Tracker = static_cast<JexSXTTrackerI*>(made);
    (*p_Tracker)->Register(ComRegistryC::Instance());
    return result;
}

// Before the registry ends: the class table's registrations and the
// factories it made go, then the server itself.
void releaseObjectServer() {
    if (s_ObjectServer == nullptr) return;
    s_ObjectServer->Unregister(ComRegistryC::Instance());
    delete s_ObjectServer;
    s_ObjectServer = nullptr;
}

// The process's own state before anything is read: no core file, nothing
// writable by group or others, the caller's unsafe variables gone, the
// trace profile of the current directory loaded (a refused one is said
// now and logged once there is a log), the registries started.
TrkTraceProfileRefusalT startProcess() {
    // The run reads the upload password and the keys: a core file of it
    // would hold them, so it makes none, as login programs do.
    (void)prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // Whatever file-creation mask the caller left (a unit's UMask=0000),
    // nothing the run makes is writable by group or others.
    umask(umask(0) | S_IWGRP | S_IWOTH);
    DropUnsafeCallerVariables();
    const TrkTraceProfileRefusalT traceProfile =
        TrkLoadTraceProfile("DadirozurUrorazi", "Dadirozur Urorazi");
    if (traceProfile.refused()) {
        fprintf(stderr, "WARNING: Trace profile '%s' not used: %s\n", traceProfile.m_Path.c_str(),
                traceProfile.m_Why.c_str());
    }
    std::setlocale(LC_TIME, "");
    ComRegistryC::DeviceInitialize(nullptr, ~0L);
    StreamRegistryC::Initialise(0, nullptr);
    return traceProfile;
}

// What the start-up found wanting in the configuration, logged once the
// preferences name the log.
void logConfigurationNotes(const TrkTraceProfileRefusalT& p_TraceProfile) {
    if (p_TraceProfile.refused()) {
        log().Log('G', 0, c_msgTraceProfileRefused, c_txtTraceProfileRefused,
                  p_TraceProfile.m_Path.c_str(), p_TraceProfile.m_Why.c_str());
    }
    // The log the named file would have placed is not this run's: the
    // terminal hears it too.
    if (!EnvUnixC::MissingSingleFile().empty()) {
        TrkTerminalLine(c_txtNoSingleFile, EnvUnixC::MissingSingleFile(), EnvUnixC::MissingSingleFileReason());
        log().Log('G', 0, c_msgNoSingleFile, c_txtNoSingleFile, EnvUnixC::MissingSingleFile().c_str(),
                  EnvUnixC::MissingSingleFileReason().c_str());
    }
    TrkWarnUnknownSettings(EnvUnixC::SettingsFile());
}

// The data folder made and its lock held (p_Result being the start-up's
// result so far), and the run's date and time taken then, as the lock's
// holder (TrkRunSecond.h). Before anything else: what a run of this data folder
// that was killed committed is finished (its Generation saved), what it
// left removed; a run that finished while this one waited saved its
// Generation. Without an install file the state file of the data folder
// is the one a killed run's commit is finished in.
ErrorT takeDataFolder(TrkUnixPreferencesC& p_Preferences, const std::string& p_Data, FileLockC& p_Lock,
                      ErrorT p_Result) {
    const ErrorT folder = prepareDataFolder(p_Data);
    ErrorT result = endWithoutLog(succeeded(folder) ? obtainLock(p_Lock, p_Result) : folder);
    if (succeeded(result)) result = keepStateInDataFolder(p_Data);
    if (failed(result)) return result;
    reportStartupUnwritten();
    p_Preferences.SetRunTime(TrkTakeRunSecond(p_Lock.Descriptor()));
    // The store sees what a run that finished while this one waited saved
    // before the killed run's commit is judged by it.
    EnvUnixC::LookAgain();
    const TrkKilledRunsT left = TrkFinishKilledRun({p_Data, EnvUnixC::SettingsFile(), TrkRunFolders(p_Preferences)},
                                                   TrkSettingsGenerations());
    // A commit left unfinished (its Generation still not saved) stops the
    // run: its delta would count from the Generation before.
    if (left.m_Unfinished) {
        return TrkGenerationUnsaved(left.m_Unsaved + "; a run before this one left its commit unfinished, and no "
                                                     "inventory is made until a run can finish it",
                                    true);
    }
    // A stale commit's copy goes as it is: this run makes a full inventory.
    if (left.m_Stale) TrkPreferencesC::AskFull();
    p_Preferences.ReloadGeneration();
    TrkRunRecordC::Instance().Open(p_Data, EnvUnixC::SettingsFile(),
                                   Sys8C(p_Preferences.GenerationAtLock()).value());
    return result;
}

// The tracker of one run and what its run gave.
struct TrackerRunT {
    JexSXTTrackerI* m_Tracker = nullptr;  // one reference, or null
    JexSXContextI* m_Context = nullptr;   // one reference, or null
    int m_ExitCode = 0;
    BooleanT m_Ran = 0;  // whether Run was called, its exit code then set
};

// The tracker made, its preferences taken, and run.
ErrorT runTracker(SxlPluginManagerC& p_Plugins, TrackerRunT& p_Run) {
    ErrorT result = createTracker(p_Plugins, &p_Run.m_Tracker);
    if (succeeded(result)) {
        SxlContextC* made = new SxlContextC();
        made->AddRef();
        p_Run.m_Context = made;
        result = p_Run.m_Tracker->PostLoadPreferences(p_Run.m_Context);
    }
    if (succeeded(result)) {
        result = p_Run.m_Tracker->Run(p_Run.m_Context, &p_Run.m_ExitCode);
        p_Run.m_Ran = 1;
    }
    return result;
}

// The closing lines of a run that ran out of memory.
void closeOutOfMemory() {
    log().Log('G', 0, c_msgExitFailed, c_txtExitFailed, static_cast<int>(errnoResult(ENOMEM)));
    log().Log('G', 0, trkmsg::c_msgStars, trkmsg::c_txtStars);
    log_LogManagerC::ReleaseInstance(0);
}

// The run's end: the plug-ins, the tracker and the registries let go, the
// exit logged, the lock given back. The process's exit status.
int endRun(SxlPluginManagerC& p_Plugins, const TrackerRunT& p_Run, ErrorT p_Result, FileLockC& p_Lock) {
    TrkSetMemoryStep("ending the run");
    p_Plugins.UnLoadPlugins();
    if (p_Run.m_Context != nullptr) p_Run.m_Context->Release();
    if (p_Run.m_Tracker != nullptr) p_Run.m_Tracker->Release();
    releaseObjectServer();
    // The waiting status line's display, when the tracker did not take it over.
    TrkTrackerGUIC::Finalise();
    StreamRegistryC::Terminate();
    ComRegistryC::DeviceFinalize();
    const ErrorT result = withLogFailure(p_Result);
    const ErrorT status = p_Run.m_Ran ? static_cast<ErrorT>(static_cast<unsigned>(p_Run.m_ExitCode)) : result;
    if (failed(result)) {
        log().Log('G', 0, c_msgExitFailed, c_txtExitFailed, static_cast<int>(result));
    } else {
        log().Log('G', 0, c_msgExitOK, c_txtExitOK);
    }
    log().Log('G', 0, trkmsg::c_msgStars, trkmsg::c_txtStars);
    TrkInstallOutOfMemoryHandler(nullptr);  // the log is closed from here on
    log_LogManagerC::ReleaseInstance(0);
    p_Lock.Release();
    // Taken after the closing lines: a reader looks for them, so a log that
    // could not take them fails a run that worked otherwise.
    return exitStatus(withLogFailure(status));
}

}  // namespace

int main(int argc, char** argv) {
    const TrkTraceProfileRefusalT traceProfile = startProcess();
    InetAddressC localhost("localhost", 0);
    // What the start-up writes into the configuration waits until the
    // command line is accepted.
    EnvUnixC::HoldWrites();
    TrkSetMemoryStep("reading the settings");
    const ErrorT startup = EnvUnixC::InitRegistry();
    if (startup == EnvUnixC::s_ConfigRefused || startup == EnvUnixC::s_FolderRefused) {
        return refuseConfiguration(startup);
    }
    env_EnvironmentC environment;
    SXContextC::Current().SetEnv(environment);
    // Read before the preferences load, so that SXTRKTRACE=P dumps them.
    TrkDbgInitialise();
    TrkUnixPreferencesC preferences;
    ErrorT result = preferences.LoadPreferences(argc, argv);
    // A run that ends at its command line (an option or a value refused)
    // writes nothing: no configuration file, data folder, log or lock.
    if (failed(result)) return endStartup(result);
    EnvUnixC::ReleaseWrites();
    logConfigurationNotes(traceProfile);

    const std::string data = dataFolder(preferences);
    FileLockC lock(data + "/" + s_TrackerLockName);
    TrkSetMemoryStep("taking the data folder");
    result = takeDataFolder(preferences, data, lock, result);
    SxlPluginManagerC plugins;
    TrackerRunT run;
    if (succeeded(result)) {
        TrkInstallOutOfMemoryHandler(&closeOutOfMemory);
        TrkSetMemoryStep("starting the tracker");
        result = runTracker(plugins, run);
    }
    return endRun(plugins, run, result, lock);
}
