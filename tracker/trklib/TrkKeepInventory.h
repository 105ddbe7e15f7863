// The kept inventory, the next delta's base, replaced by the file a run
// wrote beside it once the run's copy is safe.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"
#include "tracker/trklib/TrkWrittenFile.h"

// Gives the file a run wrote at p_Pending (only while the name holds
// p_Written; a regular file of this user with one name when that is
// unknown) the kept one's mode and puts it in p_Kept's place. When it
// cannot, the kept one goes too: the next run then has no base and sends a
// full inventory, as the base must be what the upload was last handed. 0,
// or 0xE0BD0032 with the cause recorded. An entry of another user's, or
// no regular file, at p_Kept stays: the run's file goes, a WARNING names
// the entry and its owner, and the result is 0 (the copy is safe, and the
// next run, finding no base there, makes a full inventory).
ErrorT TrkKeepInventory(const FileNameC& p_Pending, const TrkFileIdT& p_Written,
                        const FileNameC& p_Kept);
