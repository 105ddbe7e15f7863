// Finds an unsent copy under this run's final name, and a copy of ours the
// upload refuses.
#include "tracker/trklib/TrkWaitingCopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/error/api/ErrorCheckpointC.h"
#include "common/string/api/Sys8C.h"
#include "uploader/upllib/UplRefusedCopy.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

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
        const std::string words = p_ServerWords != nullptr ? UplRefusalOf(path) : std::string();
        if (p_ServerWords != nullptr ? !words.empty() : st.st_nlink != 1) {
            if (p_ServerWords != nullptr) *p_ServerWords = words;
            found = path;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

std::string TrkWaitingCopy(TrkPreferencesT& p_Prefs, const StringC& p_Name) {
    StringC type = TrkPrefText(p_Prefs, "InventoryType");
    StringC rule = TrkPrefText(p_Prefs, "Inventory");
    // An unusable upload folder is reported by the output step that makes it.
    ErrorCheckpointC mark;
    const FileNameC directory = UplUploaderC::GetUploadDirectory(type, rule);
    mark.rollback();
    if (!directory.isValid() || p_Name.isEmpty()) return std::string();
    StringC name = p_Name;
    if (TrkPrefFlag(p_Prefs, "Compress")) {
        name = name + StringC(".", StringC::CC_ASCII) + TrkPrefText(p_Prefs, "CompressedExtension");
    }
    const std::string path(Sys8C(FileNameC(&directory, name).getPath()).value());
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    const std::string folder(Sys8C(directory.getPath()).value());
    const std::string refused = TrkRefusedOwnCopy(p_Prefs, folder);
    std::string words;
    return !refused.empty() ? refused : TrkServerRefusedCopy(p_Prefs, folder, words);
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
