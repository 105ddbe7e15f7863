// Where a run's output goes, as the preferences resolve it: the inventory
// file and the folders the output writes in. The output and the look at
// what a killed run left resolve them the same way.
#pragma once

#include <string>
#include <vector>

#include "common/file/FileNameC.h"
#include "tracker/trklib/TrkPreferences.h"

// InventoryDirectory joined with the job's prefix ("job_") and
// InventoryFile, or p_GuidName when that is not empty.
FileNameC TrkInventoryFileOf(TrkPreferencesT& p_Prefs, const StringC& p_GuidName);

// The upload folder for InventoryType and the Inventory rule; an invalid
// name, with the failure recorded, when it cannot be known.
FileNameC TrkUploadFolderOf(TrkPreferencesT& p_Prefs);

// The folders the runs of this configuration write in, as absolute paths:
// the temporary folder, the inventory file's folder for InventoryDirectory,
// MachineInventoryDirectory and UserInventoryDirectory, and the upload
// folder of either inventory type (those that can be known; nothing is
// recorded for one that cannot).
std::vector<std::string> TrkRunFolders(TrkPreferencesT& p_Prefs);
