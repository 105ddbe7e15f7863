#include "tracker/trklib/TrkGenerationSave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/confapi/api/ConfRegTypes.h"
#include "common/error/api/Error.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTerminalLine.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

const char* kindOf(mode_t p_Mode) {
    if (S_ISLNK(p_Mode)) return "a symbolic link";
    if (S_ISDIR(p_Mode)) return "a folder";
    if (S_ISFIFO(p_Mode)) return "a FIFO";
    if (S_ISSOCK(p_Mode)) return "a socket";
    if (S_ISREG(p_Mode)) return "a file";
    return "a device";
}

// What stands at the lock file's name, when it is no regular file of this
// user with one name; empty otherwise.
std::string entryProblem(const std::string& p_Lock) {
    struct stat st;
    if (lstat(p_Lock.c_str(), &st) != 0) return std::string();
    const std::string head = "its lock file '" + p_Lock + "' is ";
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        return head + kindOf(st.st_mode) + " owned by uid " + std::to_string(st.st_uid) +
               ", which a save never uses: have it removed";
    }
    if (st.st_nlink != 1) return head + "a second name of another file (a hard link): have it removed";
    return std::string();
}

struct UnsavedT {
    bool m_Unsaved = false;
    std::string m_Settings;
    std::string m_Why;
};

UnsavedT& unsaved() {
    static UnsavedT s_unsaved;
    return s_unsaved;
}

}  // namespace

std::string TrkGenerationUnsavedWhy(ErrorT p_Saved, int p_Errno, const std::string& p_Settings) {
    const U32BitT code = static_cast<U32BitT>(p_Saved);
    if (code == static_cast<U32BitT>(c_confErrLockFile)) {
        const std::string lock = p_Settings + ".lck";
        const std::string problem = entryProblem(lock);
        if (!problem.empty()) return problem;
        return "its lock file '" + lock + "' could not be taken: another process holds it";
    }
    if (p_Errno != 0) return std::strerror(p_Errno);
    char text[32];
    snprintf(text, sizeof text, "error 0x%08X", static_cast<unsigned>(code));
    return text;
}

ErrorT TrkNoteGenerationUnsaved(const std::string& p_Settings, const std::string& p_Why) {
    TrkLog(c_msgGenerationNotSaved, c_txtGenerationNotSaved, p_Settings.c_str(), p_Why.c_str());
    UnsavedT& state = unsaved();
    state.m_Unsaved = true;
    state.m_Settings = p_Settings;
    state.m_Why = p_Why;
    return c_msgGenerationNotSaved;
}

void TrkNoteCommitLeft(const std::string& p_Copy) {
    unsaved().m_Why += "; the copy '" + p_Copy +
                       "' has its name and goes with the upload, and its commit is left for the next run, "
                       "which finishes it before anything else";
}

ErrorT TrkGenerationUnsaved() {
    const UnsavedT& state = unsaved();
    if (!state.m_Unsaved) return 0;
    ArgListC args;
    args << state.m_Settings.c_str() << state.m_Why.c_str();
    return Error(c_msgGenerationNotSaved, c_txtGenerationNotSaved, args);
}

ErrorT TrkGenerationUnsavedSaid() {
    UnsavedT& state = unsaved();
    state.m_Why += "; a run before this one left its commit unfinished, and no inventory is made until a run "
                   "can finish it";
    TrkTerminalLine(c_txtGenerationNotSaved, state.m_Settings, state.m_Why);
    return TrkGenerationUnsaved();
}
