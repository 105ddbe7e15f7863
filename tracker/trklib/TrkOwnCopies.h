// The waiting copies of the upload folder that are this run's own: named as
// this configuration names its copies of this run's inventory type (its
// UploadFile with the date and the Generation left open, or a GUID name),
// of this run's chain where the folder's order file knows them
// (UplCopyOrder.h), and regular files of the running user's. A full
// inventory supersedes only these: another user's entry (a file, a link, a
// FIFO, a folder), a copy of the other inventory type, of another
// configuration or of another naming, the order file and the copies' marks
// stay where they are. Every entry is judged and removed through the folder's
// descriptor, never followed.
#pragma once

#include <string>
#include <vector>

#include "tracker/trklib/TrkPreferences.h"

class TrkCopyNamingC {
public:
    // This run's naming: p_GuidAsName for GUID names, else UploadFile as
    // configured, each with the compressed extension when Compress is set.
    static TrkCopyNamingC Of(TrkPreferencesT& p_Prefs, bool p_GuidAsName);
    // Whether p_Name is a copy's name of this naming.
    bool Matches(const std::string& p_Name) const;

    // The literal texts between the open parts, first and last included.
    std::vector<std::string> m_Pieces;
    bool m_Guid = false;
    // This run's chain as the order file records it (TrkCopyChain).
    std::string m_Chain;
};

// The names of this run's own waiting copies in the folder p_Folder (which
// passed the folder rule), temporaries left out; false, with errno set,
// when the folder cannot be opened or read.
bool TrkListOwnCopies(const std::string& p_Folder, const TrkCopyNamingC& p_Naming,
                      std::vector<std::string>& p_Names);

// Removes the copy at p_Path and its marks beside it (UplRefusedCopy.h),
// each only while its name holds a regular file of the running user's;
// whatever else stands there stays. Whether the copy's
// name is gone.
bool TrkRemoveOwnCopy(const std::string& p_Path);
// After copies were removed from p_Folder: the order file drops their lines.
void TrkForgetRemovedCopies(const std::string& p_Folder);
