#include "tracker/trklib/TrkGenerationSave.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/cmnlib/CmnPath.h"
#include "common/confapi/api/ConfRegTypes.h"
#include "common/error/api/Error.h"
#include "common/file/EntryAtName.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/EnvUnixC.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "tracker/trklib/TrkUnixPreferencesC.h"

namespace {

// What stands at the lock file's name, when it is no regular file of this
// user with one name; empty otherwise.
std::string entryProblem(const std::string& p_Lock) {
    struct stat st;
    if (lstat(p_Lock.c_str(), &st) != 0) return std::string();
    const std::string head = "its lock file '" + p_Lock + "' is ";
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        return head + EntryKindText(st.st_mode) + " owned by uid " + std::to_string(st.st_uid) +
               ", which a save never uses: have it removed";
    }
    if (st.st_nlink != 1) return head + "a second name of another file (a hard link): have it removed";
    return std::string();
}

// The reason a settings file cannot be replaced, when it is read-only: its
// folder on a read-only mount (whatever errno a later call left), or the
// system's EROFS or EPERM (an immutable file); empty otherwise.
std::string readOnlyWhy(int p_Errno, const std::string& p_Settings) {
    struct statvfs fs;
    const std::string folder = CmnPathParent(p_Settings);
    const int why = statvfs(folder.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0 ? EROFS : p_Errno;
    if (why != EROFS && why != EPERM) return std::string();
    return "the settings file is read-only and cannot be replaced (" + std::string(std::strerror(why)) +
           (why == EROFS ? ": a read-only mount" : ": an immutable file") + ")";
}

}  // namespace

TrkGenerationStoreT TrkSettingsGenerations() {
    return {[](const std::string& p_Generation, const std::string& p_Type) {
                TrkUnixPreferencesC preferences;
                errno = 0;
                const ErrorT saved =
                    preferences.SaveGeneration(StringC(p_Generation.c_str(), StringC::CC_SYS8), p_Type);
                const int cause = errno;
                if (succeeded(saved)) return std::string();
                return TrkGenerationUnsavedWhy(saved, cause, EnvUnixC::SettingsFile());
            },
            [](const std::string& p_Type) {
                TrkUnixPreferencesC preferences;
                return std::string(Sys8C(preferences.StoredGeneration(p_Type)).value());
            }};
}

std::string TrkGenerationUnsavedWhy(ErrorT p_Saved, int p_Errno, const std::string& p_Settings) {
    const U32BitT code = static_cast<U32BitT>(p_Saved);
    const std::string readOnly = readOnlyWhy(p_Errno, p_Settings);
    if (code == static_cast<U32BitT>(c_confErrLockFile)) {
        const std::string lock = p_Settings + ".lck";
        const std::string problem = entryProblem(lock);
        if (!problem.empty()) return problem;
        if (!readOnly.empty()) return readOnly + ": its lock file '" + lock + "' cannot be made";
        return "its lock file '" + lock + "' could not be taken: another process holds it";
    }
    if (!readOnly.empty()) return readOnly;
    if (p_Errno != 0) return std::strerror(p_Errno);
    char text[32];
    snprintf(text, sizeof text, "error 0x%08X", static_cast<unsigned>(code));
    return text;
}

ErrorT TrkGenerationUnsaved(const std::string& p_Why, bool p_Terminal) {
    const std::string& settings = EnvUnixC::SettingsFile();
    TrkLog(c_msgGenerationNotSaved, c_txtGenerationNotSaved, settings.c_str(), p_Why.c_str());
    if (p_Terminal) TrkTerminalLine(c_txtGenerationNotSaved, settings, p_Why);
    ArgListC args;
    args << settings.c_str() << p_Why.c_str();
    return Error(c_msgGenerationNotSaved, c_txtGenerationNotSaved, args);
}

void TrkGenerationUnsavedSaid(const std::string& p_Why) {
    TrkTerminalLine(c_txtGenerationNotSaved, EnvUnixC::SettingsFile(), p_Why);
}
