// UplWaitingFileC: one file of the source folder that an upload may send.
// The folder may be writable by others (a group's upload folder), so the
// name is opened through the folder's descriptor, without following a link
// and without blocking, and what was opened is judged: only a regular file
// of root's or the running user's with one link is sent. A link, another
// user's file, a second name of a file or anything that is not a regular
// file is refused with the reason and stays where it is. The file is read
// through the descriptor only; the name is used again only to rename and
// remove it in the same folder, and only while it still leads to this file.
#pragma once

#include <sys/stat.h>

#include <string>

class UplWaitingFileC {
public:
    // Opens p_Name in the folder p_Folder (a descriptor, not owned).
    UplWaitingFileC(int p_Folder, const std::string& p_Name);
    ~UplWaitingFileC();
    UplWaitingFileC(const UplWaitingFileC&) = delete;
    UplWaitingFileC& operator=(const UplWaitingFileC&) = delete;

    // The read-only descriptor of the file; -1 when it is gone or refused.
    int Descriptor() const { return m_fd; }
    // The name no longer stands in the folder: nothing to send, nothing to say.
    bool Gone() const { return m_gone; }
    // Why the file is not sent ("it is a symbolic link", ...); empty when it may be.
    const std::string& Refusal() const { return m_refusal; }
    const std::string& Name() const { return m_name; }
    // The status of the opened file.
    const struct stat& Info() const { return m_info; }
    // A refused file that is a regular file of the running user's: a copy
    // this agent made (a second name given to it keeps it from going out).
    // Left unsent, what it holds would never reach the server.
    bool OwnCopyRefused() const;

    // Whether the name p_Name of the folder still leads to this file.
    bool IsAt(const std::string& p_Name) const;
    // Renames the file to p_To in its folder without replacing anything
    // there; false (nothing changed) when p_To exists or the name no longer
    // leads to this file.
    bool Rename(const std::string& p_To);
    // Removes the name when it still leads to this file; false otherwise.
    bool Remove();

private:
    void judge();

    int m_folder;
    int m_fd;
    bool m_gone;
    std::string m_name;
    std::string m_refusal;
    struct stat m_info;
};
