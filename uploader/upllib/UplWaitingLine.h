// The line of waiting copies of an upload folder, in the order they were
// made (UplCopyOrder.h), each judged as the upload judges it
// (UplWaitingFileC.h) and with what is known of it: its kind and chain,
// and whether it stays behind (a server's refusal for good, marked beside
// it, or a second name). A copy the order file does not know (one left by
// an earlier version, or a file of another kind) comes first, by name, as
// a delta of a chain of its own.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "uploader/upllib/UplCopyPlan.h"

// A folder open for reading through its descriptor while the object lives.
class UplFolderT {
public:
    explicit UplFolderT(const std::string& p_Path);
    ~UplFolderT();
    UplFolderT(const UplFolderT&) = delete;
    UplFolderT& operator=(const UplFolderT&) = delete;
    // -1 when the folder could not be opened (errno says why).
    int fd() const { return m_fd; }

private:
    int m_fd;
};

struct UplWaitingCopyT {
    std::string m_name;
    UplLineCopyT m_line;
    std::string m_words;  // why it stays behind, when it does
    // What stands at its refusal mark's name instead of a mark of ours
    // (another user's entry, a link), left unread; "" when nothing does.
    std::string m_markOther;
    bool m_known = false;  // the order file has its line
    uint64_t m_seq = 0;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

struct UplWaitingLineT {
    std::vector<UplWaitingCopyT> m_copies;  // oldest first
    // Names the upload leaves where they are (another user's file, a link),
    // with the reason.
    std::vector<std::pair<std::string, std::string>> m_others;
    // Copies the server took in an earlier upload whose removal failed
    // (marked beside them): no part of the line, never sent again.
    std::vector<std::string> m_delivered;
};

// The line of the names p_Names of the folder p_Folder (a path; "." for
// the current one). Marks and the order file are left out.
UplWaitingLineT UplWaitingLine(const std::string& p_Folder, const std::vector<std::string>& p_Names);
// The plan's view of p_Line's copies.
std::vector<UplLineCopyT> UplLineOf(const UplWaitingLineT& p_Line);
