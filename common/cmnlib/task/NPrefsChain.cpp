// Building the chain: candidates from a template, the default files of a
// directory, the default directories of a bare file name, and each file's
// own VYRPREFSPATH, which redirects or ends the search.
#include <cstring>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/task/NPrefsC.h"
#include "common/cmnlib/task/PrefInfo.h"
#include "common/cmnlib/task/PrefsMessages.h"
#include "common/cmnlib/task/SearchConstants.h"
#include "common/cmnlib/task/SearchPathC.h"
#include "common/file/PrefsC.h"
#include "common/ptglib/ComposeName.h"

namespace {

std::string joinPath(const std::string& dir, const std::string& name) {
    std::string out(dir.size() + name.size() + 2, '\0');
    ComposeName(dir.c_str(), name.c_str(), &out[0], out.size());
    return out.c_str();
}

bool endsWith(const std::string& text, const char* tail) {
    const size_t len = strlen(tail);
    return text.size() >= len && text.compare(text.size() - len, len, tail) == 0;
}

}  // namespace

BooleanT NPrefsC::openCandidate(const char* file, SearchPathC& files, BooleanT& stopped) {
    if (stopped) {
        PrefsDebug(c_prefsIgnored, c_prefsMessages.Record(c_prefsIgnored), file);
    } else {
        stopped = OpenPrefsFile(file, c_prefsFileSuffix, files);
    }
    return stopped;
}

BooleanT NPrefsC::openInDirectory(const char* dir, SearchPathC& files, PrefsC* from,
                                  BooleanT& stopped) {
    SearchPathC names;
    names.ProcessPathPrivate(c_prefsPathVariable, nullptr, c_prefsFileSuffix, c_defaultFiles,
                             SP_MODE_ASIS, from);
    for (int i = 0; i < names.Count(); ++i) {
        openCandidate(joinPath(dir, names.GetMatch(i)).c_str(), files, stopped);
    }
    return stopped;
}

BooleanT NPrefsC::openInDirectories(const char* bare, SearchPathC& files, PrefsC* from,
                                    BooleanT& stopped) {
    SearchPathC dirs;
    dirs.ProcessPathPrivate(c_prefsPathVariable, bare, c_prefsFileSuffix, c_defaultDirectories,
                            SP_MODE_ASIS, from);
    const char* home = GetUserPrefsPath();
    for (int i = 0; i < dirs.Count(); ++i) {
        const std::string dir(dirs.GetMatch(i));
        std::string file;
        if (PathIsDirectory(dir.c_str())) {
            // In the user's own directory the file is hidden.
            const bool in_home = home != nullptr && dir == home;
            file = joinPath(dir, in_home ? std::string(".") + bare : std::string(bare));
        } else if (!endsWith(dir, c_prefsFileSuffix) &&
                   PathIsFile((dir + c_prefsFileSuffix).c_str())) {
            file = dir + c_prefsFileSuffix;
        } else {
            file = dir;
        }
        openCandidate(file.c_str(), files, stopped);
    }
    return stopped;
}

BooleanT NPrefsC::OpenPrefsInPath(const char* tmpl, SearchPathC& files, PrefsC* from) {
    SearchPathC candidates;
    candidates.ProcessPathPrivate(c_prefsPathVariable, nullptr, c_prefsFileSuffix, tmpl,
                                  SP_MODE_ASIS, from);
    BooleanT stopped = false;
    for (int i = 0; i < candidates.Count(); ++i) {
        const char* candidate = candidates.GetMatch(i);
        if (strchr(candidate, '/') == nullptr) {
            openInDirectories(candidate, files, from, stopped);
        } else if (PathIsDirectory(candidate)) {
            openInDirectory(candidate, files, from, stopped);
        } else {
            openCandidate(candidate, files, stopped);
        }
    }
    return stopped || candidates.StopSearching();
}

BooleanT NPrefsC::OpenPrefsFile(const char* name, const char* suffix, SearchPathC& files) {
    std::string path(name);
    if (!(path.size() > strlen(suffix) && endsWith(path, suffix))) path += suffix;
    // A file found earlier in this search is no new match: none is chained twice.
    if (!files.FindMatch(path.c_str(), nullptr, suffix, SP_KEEP | SP_FIRST | 1)) {
        PrefsDebug(c_prefsNotFound, c_prefsMessages.Record(c_prefsNotFound), path.c_str());
        if (prefs_list == nullptr) {
            // The head that a later Save creates.
            replaceSaveFile(path.c_str());
            prefs_list = new PrefsC(path.c_str());
        }
        return false;
    }
    const char* found = files.GetMatch(files.Count() - 1);
    delete[] filename_p;
    filename_p = StrDup(found);
    PrefsDebug(c_prefsFound, c_prefsMessages.Record(c_prefsFound), found);
    PrefsC* file = new PrefsC;
    if (!file->Load(found, false, false)) {
        PrefsDebug(c_prefsLoadFailed, c_prefsMessages.Record(c_prefsLoadFailed), found);
        delete file;
        return true;
    }
    appendFile(file);
    const char* redirect = file->GetAttr("Environment", c_prefsPathVariable, nullptr);
    if (redirect == nullptr) return false;
    PrefsDebug(c_prefsVariable, c_prefsMessages.Record(c_prefsVariable), "  ", c_prefsPathVariable, redirect);
    if (*redirect != '\0' && !OpenPrefsInPath(redirect, files, file)) return false;
    PrefsDebug(c_prefsStopped, c_prefsMessages.Record(c_prefsStopped), redirect);
    return true;
}
