// What a run killed before its end left, dealt with by the next run of the
// same data folder once it holds that folder's lock, before anything else,
// by these rules:
//
// 1. Each run record there (TrkRunRecord.h) is judged first. A record of
//    another configuration sharing the data folder (another settings file,
//    not another spelling of this one's path: TrkSettingsFilePath) is left,
//    with the files it names, to that configuration's next run, and said
//    so.
// 2. A record of this configuration that names anything but a plain name
//    in a folder its runs write in (the inventory and upload folders of
//    either inventory type, the data and the temporary folder, as this run
//    resolves them now), or whose commit's folders cannot be opened as the
//    folder rule walks them, is refused with words and not acted on.
// 3. Otherwise a recorded commit whose copy left its temporary name (judged
//    by that name, the run's own: a regular file of this user with one
//    name there is the copy still unnamed; another user's entry at it is
//    not, and no device or inode number counts, since a restore or a
//    snapshot changes them) is finished by what it still owes
//    (TrkCommitTail.h): the copy's name made durable, the earlier copies it
//    supersedes removed, the inventory written beside the kept one in its
//    place, the Generation of the copy's inventory type saved in this
//    configuration's settings file where that does not hold it already.
//    One whose copy still stands under its temporary name is dropped. A
//    commit that is not ahead of the settings file (which holds neither the
//    Generation the commit advances from nor the one it advances to) is
//    stale: its kept inventory and Generation are never put in place, its
//    copy stays to be sent as any waiting copy, the earlier copies stay
//    too, a WARNING says so, and the run makes a full inventory, so that
//    what the server rebuilds after that copy is this machine.
//    When what it owes cannot be paid (a sync, the Generation's save), the
//    record stays, with the files it names, and the run makes nothing new:
//    its delta would count from the Generation before.
// 4. Then the temporaries the killed run made, which carry its mark, are
//    removed from its folders, and the record with them. A mark begins
//    with the data folder's tag, so the temporaries of this data folder's
//    runs that no record names (one that could not be written) go too,
//    from the folders this run writes in, save those of a record that
//    stays.
// 5. A record's name that is no regular file of the running user with one
//    name is named in one WARNING and not used.
// 6. The temporaries of record writes go with their record, or when it is
//    gone; the temporaries of a save of the settings file
//    ("NAME.NUMBER.tmp" beside it) are removed under that file's lock,
//    under which alone they are made.
// 7. A refusal mark whose copy is gone, and the temporary of a mark's
//    write, are removed from the folders this run writes in.
// 8. Only regular files of the running user with one name are removed,
//    through the folder's descriptor; each removal is logged. Nothing of
//    another data folder's runs or of another program (rsync's
//    ".NAME.XXXXXX") is touched.
#pragma once

#include <string>
#include <vector>

#include "tracker/trklib/TrkGenerationSave.h"

// The run that looks: its data folder, its settings file, and the other
// folders it writes in.
struct TrkRunPlacesT {
    std::string m_DataFolder;
    std::string m_SettingsFile;
    std::vector<std::string> m_Folders;
};

// What the killed runs' records leave this run to do.
struct TrkKilledRunsT {
    // A stale commit's copy stays to be sent: the run makes a full
    // inventory.
    bool m_Stale = false;
    // A commit of this configuration is left unfinished, its Generation
    // not saved (rule 3): the run makes nothing new. m_Unsaved says why.
    bool m_Unfinished = false;
    std::string m_Unsaved;
};

TrkKilledRunsT TrkFinishKilledRun(const TrkRunPlacesT& p_Run, const TrkGenerationStoreT& p_Generations);
