// The order in which the copies of an upload folder were made: a file of
// the agent's own in that folder, UplCopyOrderName(), one line per copy
// that waits there: a sequence number, the copy's kind, its chain (the
// inventory type and the configuration it belongs to) and its name. The
// run that makes a copy records it before the copy takes its name, so a
// copy that has its name has its line. Waiting copies go out by that
// number, never by a file's time stamp, which a clock step, a restore or a
// copy rewrites.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "uploader/upllib/UplCopyPlan.h"

struct UplCopyEntryT {
    uint64_t m_seq = 0;
    UplCopyKindE m_kind = UplCopyKindE::c_Delta;
    std::string m_chain;
};

// The order file's name in its folder.
const char* UplCopyOrderName();
// Whether p_Name is the order file or a temporary of its writes: no copy.
bool UplIsCopyOrderFile(const std::string& p_Name);
// The lines of the order file in the folder p_Folder (a descriptor), by
// copy name; empty when there is none, or when it is no regular file of the
// running user's with one name.
std::map<std::string, UplCopyEntryT> UplReadCopyOrder(int p_Folder);
// Records the copy p_Name of p_Kind and p_Chain as the newest of the
// folder p_Folder (a descriptor), the order file written whole and synced;
// the lines of copies no longer there go. False with errno on a failure.
bool UplRecordCopy(int p_Folder, const std::string& p_Name, UplCopyKindE p_Kind, const std::string& p_Chain);
// Drops the lines of copies no longer in the folder p_Folder (a
// descriptor), as a removal of copies leaves them; the order file is
// written only when it is the running user's and a line goes. False with
// errno on a failure.
bool UplPruneCopyOrder(int p_Folder);
