// What a commit still owes once its copy has its final name, the same for
// a run's own commit and for one a killed run recorded (TrkKilledRun.h),
// paid in this order, each step only once the one before holds:
//
// 1. the copy's final name is made durable: its folder is synced;
// 2. the earlier copies it supersedes go (one whose transfer began stays,
//    for the upload to send once more: CopySendMark.h);
// 3. the inventory written beside the kept one takes its place, and its
//    name is made durable (its folder synced); one that cannot leaves no
//    kept inventory, so the next run has no base and makes a full one;
// 4. the Generation the copy carries is saved in the settings file, when
//    that does not hold it already: a save that would change nothing is
//    not made, so a settings file that cannot be replaced stops no run
//    whose Generation it holds ("Full", run after run).
//
// A sync that fails is a failed save of the Generation, with the system's
// reason: the commit stays owed, for the next run to finish.
#pragma once

#include <string>
#include <vector>

#include "common/error/api/ErrorTypes.h"
#include "tracker/trklib/TrkGenerationSave.h"
#include "tracker/trklib/TrkRunRecord.h"

// How a commit stands to the Generation the settings file holds now
// (p_Now): done (p_Now is the one it advances to; every full inventory's
// is "Full"), ahead (it advances from p_Now), or stale (neither). A record
// of an earlier version, which does not say where it advances from, is
// taken as ahead.
enum class TrkCommitPlaceE { c_Ahead, c_Done, c_Stale };
TrkCommitPlaceE TrkCommitPlace(const TrkCommitT& p_Commit, const std::string& p_Now);

// What paying a commit gave.
struct TrkCommitPaidT {
    // Why the Generation was not saved (a sync, the save): empty once the
    // commit is paid whole.
    std::string m_Unsaved;
    // The inventory beside the kept one did not take its place (said).
    bool m_KeptLost = false;
    // Something was still owed: the kept inventory or the Generation was
    // put in place now (a commit whose run got that far owed nothing).
    bool m_Owed = false;
    // The superseded copies that stay, to be sent again.
    std::vector<std::string> m_Resend;
};

// Pays what p_Commit, which is not stale, still owes, as said above, the
// Generation saved through p_Generations.
TrkCommitPaidT TrkPayCommit(const TrkCommitT& p_Commit, const TrkGenerationStoreT& p_Generations);
