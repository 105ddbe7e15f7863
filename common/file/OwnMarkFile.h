// A small file the agent keeps for itself in a folder others may write too
// (the mark of a copy a server refused, beside the copy in the upload
// folder; the list of FTP folders that take final names only, in the data
// folder). It is read only when it is the run's own: opened without
// following a link and without blocking, then judged by its descriptor: a
// regular file of the running user's (root's files are no exception) with
// one name that others may not write. Whatever else stands at the name is
// left where it is, and the reading says what it is and whose.
#pragma once

#include <fcntl.h>

#include <string>

struct OwnMarkReadT {
    bool m_Read = false;    // the file was the run's own and was read
    std::string m_Text;     // what it holds, at most the size asked for
    std::string m_Refusal;  // what stands at the name instead ("a symbolic link of user 'ann' (uid 1001)")
};

// Reads at most p_Max bytes of p_Name in the folder p_Folder (a descriptor,
// or AT_FDCWD with a path). Nothing at the name: neither read nor refused.
// A read that fails is no refusal either, and gives no text.
OwnMarkReadT OwnMarkRead(int p_Folder, const std::string& p_Name, size_t p_Max);
