/*
 * Clears, in the upload, inventory and temporary folders, the entries whose names fit the patterns
 * a run's output steps and the replacing writer use. The entry function builds the suffixes from
 * the preferences, then hands each folder a test of its own; one shared helper does the removing
 * and logs each path. Names alone decide here, so the caller must already hold the lock that keeps
 * other runs of the data folder out.
 */
#include "tracker/trklib/TrkLeftTemporaries.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/cmnlib/CmnTempName.h"
#include "common/error/api/ErrorCheckpointC.h"
#include "common/file/FileNameC.h"
#include "common/file/RemoveLeftovers.h"
#include "common/string/api/Sys8C.h"
#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

std::string text(const StringC& p_Text) { return Sys8C(p_Text).value(); }

// "tqm", a number and p_Suffix: a temporary of the run's output steps, named
// as the file service names the temporary files it makes.
bool isOutputTemporary(const std::string& p_Entry, const std::string& p_Suffix) {
    // Wraps around when the entry is shorter than the suffix, so it may be used only after the
    // length test below, which also demands at least one digit. For "tqm12.sxi.gz.tmp" and
    // ".sxi.gz.tmp" it is 16 - 11 = 5, and positions 3 and 4 are checked.
    const size_t digits = p_Entry.size() - p_Suffix.size();
    if (p_Entry.size() <= 3 + p_Suffix.size() || p_Entry.compare(0, 3, "tqm") != 0 ||
        p_Entry.compare(digits, std::string::npos, p_Suffix) != 0) {
        return false;
    }
    for (size_t i = 3; i < digits; ++i) {
        if (p_Entry[i] < '0' || p_Entry[i] > '9') return false;
    }
    return true;
}

// An empty folder name is skipped, and the removal's result is dropped, so trouble in one folder
// does not keep the next from being cleared.
void removeFrom(const std::string& p_Dir, const std::function<bool(const std::string&)>& p_IsLeft) {
    if (p_Dir.empty()) return;
    std::vector<std::string> removed;
    (void)RemoveLeftovers(p_Dir, p_IsLeft, removed);
    for (const std::string& name : removed) {
        const std::string path = p_Dir + "/" + name;
        TrkLog(c_msgLeftTemporary, c_txtLeftTemporary, path.c_str());
    }
}

// A mode of 1777 counts as writable by others, sticky bit or not. A folder that stat cannot read
// counts as not writable.
bool othersMayWrite(const std::string& p_Dir) {
    struct stat st;
    return stat(p_Dir.c_str(), &st) == 0 && (st.st_mode & S_IWOTH) != 0;
}

}  // namespace

void TrkRemoveLeftTemporaries(TrkPreferencesT& p_Prefs) {
    const std::string inventorySuffix = "." + text(TrkPrefText(p_Prefs, "InventoryExtension"));
    const std::string gzipSuffix =
        inventorySuffix + "." + text(TrkPrefText(p_Prefs, "CompressedExtension")) + ".tmp";
    StringC type = TrkPrefText(p_Prefs, "InventoryType");
    StringC rule = TrkPrefText(p_Prefs, "Inventory");
    // A missing or refused upload folder is reported by the output steps.
    ErrorCheckpointC mark;
    const FileNameC upload = UplUploaderC::GetUploadDirectory(type, rule);
    mark.rollback();
    if (upload.isValid()) {
        removeFrom(text(upload.getPath()), [&](const std::string& p_Entry) {
            return isOutputTemporary(p_Entry, gzipSuffix) || CmnIsTempName(p_Entry);
        });
    }

    const StringC job = TrkPrefText(p_Prefs, "job");
    StringC inventory = TrkPrefText(p_Prefs, "InventoryFile");
    // Job "a" and file "b.sxi" give "a_b.sxi", the name whose temporaries are matched below.
    if (!job.isEmpty()) inventory = job + StringC("_", StringC::CC_ASCII) + inventory;
    const std::string inventoryName = text(inventory);
    // Beside the kept inventory: the temporaries of its name, and a run's
    // full inventory that waited there for its copy (with its own).
    removeFrom(text(TrkPrefText(p_Prefs, "InventoryDirectory")), [&](const std::string& p_Entry) {
        std::string prefix;
        return CmnIsTempNameOf(p_Entry, inventoryName) || isOutputTemporary(p_Entry, inventorySuffix) ||
               (CmnIsTempName(p_Entry, &prefix) && isOutputTemporary(prefix, inventorySuffix));
    });

    const std::string temp = text(TrkPrefText(p_Prefs, "TempDirectory"));
    if (!othersMayWrite(temp)) {
        removeFrom(temp, [&](const std::string& p_Entry) {
            std::string prefix;
            return isOutputTemporary(p_Entry, inventorySuffix) ||
                   (CmnIsTempName(p_Entry, &prefix) && isOutputTemporary(prefix, inventorySuffix));
        });
    }
}
