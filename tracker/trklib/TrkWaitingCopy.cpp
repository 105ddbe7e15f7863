// Finds an unsent copy under this run's final name.
#include "tracker/trklib/TrkWaitingCopy.h"

#include <sys/stat.h>

#include "common/error/api/ErrorCheckpointC.h"
#include "common/string/api/Sys8C.h"
#include "uploader/upllib/UplUploaderC.h"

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
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
    return path;
}
