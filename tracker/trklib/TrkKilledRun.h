// What a run killed before its end left, dealt with by the next run of the
// same data folder once it holds that folder's lock, before anything else:
// - a recorded commit (TrkRunRecord.h) whose copy got its final name is
//   finished: the inventory written beside the kept one takes its place,
//   the Generation the copy carries is saved, the earlier copies it
//   supersedes go; one whose copy is still under its temporary name is
//   dropped;
// - the temporaries the killed run made, which carry its mark, are removed
//   from the folders its record names, and the record's own temporaries
//   from the data folder;
// - the temporaries of a save of the settings file ("NAME.NUMBER.tmp"
//   beside it), under that file's lock, under which alone they are made.
// Only regular files of the running user with one name are removed,
// through the folder's descriptor; each removal is logged. Nothing of
// another data folder's runs (another mark) or of another program (rsync's
// ".NAME.XXXXXX") is touched.
#pragma once

#include <functional>
#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

// p_SaveGeneration saves a Generation text in the configuration (and says
// so when it cannot).
void TrkFinishKilledRun(const std::string& p_DataFolder, const std::string& p_SettingsFile,
                        const std::function<void(const StringC&)>& p_SaveGeneration);
