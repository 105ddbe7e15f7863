/*
 * Resolves where a run writes, reading the preferences anew on each call. The public functions
 * share the same two helpers, so the inventory file and upload folder a run uses and the folders
 * listed for it follow the same rules.
 */
#include "tracker/trklib/TrkRunFolders.h"

#include "common/error/api/ErrorCheckpointC.h"
#include "common/string/api/Sys8C.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

StringC ascii(const char* p_Text) { return StringC(p_Text, StringC::CC_ASCII); }

std::string pathText(const FileNameC& p_Name) { return Sys8C(p_Name.getPath()).value(); }

// p_Directory joined with the job's prefix and InventoryFile, or p_GuidName.
FileNameC inventoryFileIn(TrkPreferencesT& p_Prefs, const StringC& p_Directory,
                          const StringC& p_GuidName) {
    // With job "night" and InventoryFile "a.sxi" the name is "night_a.sxi". The prefix also goes
    // before a GUID name; an empty job adds no underscore.
    const StringC job = TrkPrefText(p_Prefs, "job");
    StringC name = p_GuidName.isEmpty() ? TrkPrefText(p_Prefs, "InventoryFile") : p_GuidName;
    if (!job.isEmpty()) name = job + ascii("_") + name;
    return FileNameC(p_Directory, name);
}

FileNameC uploadFolderFor(TrkPreferencesT& p_Prefs, StringC p_Type) {
    StringC rule = TrkPrefText(p_Prefs, "Inventory");
    return UplUploaderC::GetUploadDirectory(p_Type, rule);
}

}  // namespace

FileNameC TrkInventoryFileOf(TrkPreferencesT& p_Prefs, const StringC& p_GuidName) {
    return inventoryFileIn(p_Prefs, TrkPrefText(p_Prefs, "InventoryDirectory"), p_GuidName);
}

FileNameC TrkUploadFolderOf(TrkPreferencesT& p_Prefs) {
    return uploadFolderFor(p_Prefs, TrkPrefText(p_Prefs, "InventoryType"));
}

// Builds candidates first and filters them last. Folders may repeat, for example when
// InventoryType is "User", since duplicates are not removed.
std::vector<std::string> TrkRunFolders(TrkPreferencesT& p_Prefs) {
    // A name made by the GUID lies in the inventory folder itself.
    const StringC guid = TrkPrefFlag(p_Prefs, "GuidAsName") ? ascii("guid.sxi") : StringC();
    std::vector<std::string> folders = {pathText(FileNameC(TrkPrefText(p_Prefs, "TempDirectory")))};
    for (const char* setting :
         {"InventoryDirectory", "MachineInventoryDirectory", "UserInventoryDirectory"}) {
        // An unset directory is skipped here, before it is joined with the file name.
        const StringC directory = TrkPrefText(p_Prefs, setting);
        if (!directory.isEmpty())
            folders.push_back(pathText(inventoryFileIn(p_Prefs, directory, guid).getParent()));
    }
    for (const StringC& type :
         {TrkPrefText(p_Prefs, "InventoryType"), TrkPreferencesC::c_MachineInventory,
          TrkPreferencesC::c_UserInventory}) {
        // The mark is set before the lookup so that the rollback drops what a failed lookup
        // recorded; validity is then judged from the name alone.
        ErrorCheckpointC mark;
        const FileNameC upload = uploadFolderFor(p_Prefs, type);
        mark.rollback();
        if (upload.isValid()) folders.push_back(pathText(upload));
    }
    std::vector<std::string> absolute;
    for (const std::string& folder : folders) {
        // Empty and relative paths are dropped, so the result can be empty.
        if (!folder.empty() && folder[0] == '/') absolute.push_back(folder);
    }
    return absolute;
}
