// Finds an unsent copy under this run's final name, the copies a delta
// would wait behind, and a copy of ours the upload refuses.
#include "tracker/trklib/TrkWaitingCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/error/api/ErrorCheckpointC.h"
#include "common/string/api/Sys8C.h"
#include "common/file/FileErrors.h"
#include "common/file/RemoveLeftovers.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkRunRecord.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "uploader/upllib/UplCopyOrder.h"
#include "uploader/upllib/UplRefusedCopy.h"
#include "uploader/upllib/UplWaitingLine.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

// The marks already said to be another's entry: each once a run.
std::set<std::string>& othersMarksSaid() {
    static std::set<std::string>* s_said = new std::set<std::string>;
    return *s_said;
}

// What stands at the refusal mark's name of the copy p_Copy instead of a
// mark of ours (p_Other), in a WARNING once a run.
void sayOthersMark(const std::string& p_Copy, const std::string& p_Other) {
    const std::string mark = UplRefusalMarkName(p_Copy);
    if (!p_Other.empty() && othersMarksSaid().insert(mark).second) {
        TrkLog(c_msgRefusalMarkNotOwn, c_txtRefusalMarkNotOwn, mark.c_str(), p_Other.c_str());
    }
}

bool endsWith(const std::string& p_Text, const std::string& p_End) {
    return p_Text.size() > p_End.size() && p_Text.compare(p_Text.size() - p_End.size(), p_End.size(), p_End) == 0;
}

// A copy of this agent's in p_Folder (a regular file of the running user's
// named as the upload names the copies it sends) that the upload refuses
// because a second name was given to it, or, with p_ServerWords, that a
// server refused for good (its words into p_ServerWords); empty when there
// is none.
std::string refusedOwnCopy(const std::string& p_Folder, const std::string& p_Extension,
                           const std::string& p_Compressed, std::string* p_ServerWords = nullptr) {
    DIR* dir = ::opendir(p_Folder.c_str());
    if (dir == nullptr) return std::string();
    std::string found;
    const std::string plain = "." + p_Extension;
    const std::string packed = plain + "." + p_Compressed;
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!endsWith(name, plain) && !endsWith(name, packed)) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            continue;
        }
        const std::string path = p_Folder + "/" + name;
        const std::string words = p_ServerWords != nullptr ? TrkRefusalOf(path) : std::string();
        if (p_ServerWords != nullptr ? !words.empty() : st.st_nlink != 1) {
            if (p_ServerWords != nullptr) *p_ServerWords = words;
            found = path;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The upload folder of this run's copies; empty when it cannot be known
// (the output step that makes the copy says why).
std::string uploadFolder(TrkPreferencesT& p_Prefs) {
    StringC type = TrkPrefText(p_Prefs, "InventoryType");
    StringC rule = TrkPrefText(p_Prefs, "Inventory");
    ErrorCheckpointC mark;
    const FileNameC directory = UplUploaderC::GetUploadDirectory(type, rule);
    mark.rollback();
    return directory.isValid() ? std::string(Sys8C(directory.getPath()).value()) : std::string();
}

// The line of this agent's copies in p_Folder: the names the upload sends;
// a mark that is not ours beside one is said.
UplWaitingLineT copyLine(TrkPreferencesT& p_Prefs, const std::string& p_Folder) {
    const std::string plain = "." + std::string(Sys8C(TrkPrefText(p_Prefs, "InventoryExtension")).value());
    const std::string packed = plain + "." + std::string(Sys8C(TrkPrefText(p_Prefs, "CompressedExtension")).value());
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(p_Folder.c_str())) {
        while (const struct dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (endsWith(name, plain) || endsWith(name, packed)) names.push_back(name);
        }
        ::closedir(dir);
    }
    UplWaitingLineT line = UplWaitingLine(p_Folder, names);
    for (const UplWaitingCopyT& copy : line.m_copies) sayOthersMark(p_Folder + "/" + copy.m_name, copy.m_markOther);
    return line;
}

// The name of the newest copy of p_Chain before p_At that stays behind.
std::string stayingBefore(const UplWaitingLineT& p_Line, size_t p_At, const std::string& p_Chain) {
    for (size_t i = p_At; i-- > 0;) {
        const UplWaitingCopyT& copy = p_Line.m_copies[i];
        const bool ofChain = copy.m_line.m_chain == p_Chain || copy.m_line.m_chain.empty();
        if (ofChain && copy.m_line.m_refusal != UplRefusalE::c_None) return copy.m_name;
    }
    return std::string();
}

}  // namespace

std::string TrkRefusalOf(const std::string& p_Copy) {
    std::string other;
    const std::string words = UplRefusalOf(p_Copy, &other);
    sayOthersMark(p_Copy, other);
    return words;
}

std::string TrkWaitingCopy(TrkPreferencesT& p_Prefs, const StringC& p_Name) {
    const std::string folder = uploadFolder(p_Prefs);
    if (folder.empty() || p_Name.isEmpty()) return std::string();
    StringC name = p_Name;
    if (TrkPrefFlag(p_Prefs, "Compress")) {
        name = name + StringC(".", StringC::CC_ASCII) + TrkPrefText(p_Prefs, "CompressedExtension");
    }
    const std::string path = folder + "/" + std::string(Sys8C(name).value());
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}

std::string TrkCopyChain(TrkPreferencesT& p_Prefs) {
    std::string chain = std::string(Sys8C(TrkPrefText(p_Prefs, "InventoryType")).value()) + " " +
                        TrkRunRecordC::Instance().Settings();
    for (char& c : chain) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return chain;
}

std::string TrkDeltaWaitsBehind(TrkPreferencesT& p_Prefs) {
    const std::string folder = uploadFolder(p_Prefs);
    if (folder.empty()) return std::string();
    const UplWaitingLineT line = copyLine(p_Prefs, folder);
    std::vector<UplLineCopyT> plan = UplLineOf(line);
    if (!UplDeltaWouldWait(plan, TrkCopyChain(p_Prefs))) return std::string();
    const std::string behind = stayingBefore(line, line.m_copies.size(), TrkCopyChain(p_Prefs));
    return behind.empty() ? folder : folder + "/" + behind;
}

bool TrkCopyWaitsBehind(TrkPreferencesT& p_Prefs, const std::string& p_Copy, std::string& p_Behind) {
    const size_t slash = p_Copy.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string folder = p_Copy.substr(0, slash);
    const UplWaitingLineT line = copyLine(p_Prefs, folder);
    const std::vector<UplTurnE> turns = UplPlanLine(UplLineOf(line));
    for (size_t i = 0; i < line.m_copies.size(); ++i) {
        if (line.m_copies[i].m_name != p_Copy.substr(slash + 1)) continue;
        if (turns[i] != UplTurnE::c_Hold || line.m_copies[i].m_line.m_refusal != UplRefusalE::c_None) return false;
        p_Behind = folder + "/" + stayingBefore(line, i, line.m_copies[i].m_line.m_chain);
        return true;
    }
    return false;
}

ErrorT TrkRecordCopy(TrkPreferencesT& p_Prefs, const std::string& p_Final, UplCopyKindE p_Kind) {
    const size_t slash = p_Final.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : p_Final.substr(0, slash);
    // Only a run that holds the data folder's lock writes the order file:
    // a temporary of it there is a killed run's.
    (void)RemoveLeftoversSaying(
        folder,
        [](const std::string& p_Entry) { return p_Entry != UplCopyOrderName() && UplIsCopyOrderFile(p_Entry); },
        [](const std::string& p_Path) { TrkLog(c_msgLeftTemporary, c_txtLeftTemporary, p_Path.c_str()); });
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool recorded = fd >= 0 && UplRecordCopy(fd, p_Final.substr(slash + 1), p_Kind, TrkCopyChain(p_Prefs));
    const int cause = errno;
    if (fd >= 0) ::close(fd);
    if (recorded) return 0;
    TrkLog(c_msgCopyNotRecorded, c_txtCopyNotRecorded, (folder + "/" + UplCopyOrderName()).c_str(),
           std::strerror(cause));
    return FileSysError(cause);
}

std::string TrkServerRefusedCopy(TrkPreferencesT& p_Prefs, const std::string& p_Folder, std::string& p_Words) {
    return refusedOwnCopy(p_Folder, std::string(Sys8C(TrkPrefText(p_Prefs, "InventoryExtension")).value()),
                          std::string(Sys8C(TrkPrefText(p_Prefs, "CompressedExtension")).value()), &p_Words);
}

std::string TrkRefusedOwnCopy(TrkPreferencesT& p_Prefs, const std::string& p_Folder) {
    return refusedOwnCopy(p_Folder,
                          std::string(Sys8C(TrkPrefText(p_Prefs, "InventoryExtension")).value()),
                          std::string(Sys8C(TrkPrefText(p_Prefs, "CompressedExtension")).value()));
}
