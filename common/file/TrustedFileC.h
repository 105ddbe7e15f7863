// TrustedFileC: a file the run reads as configuration, opened so that what
// is read is what was judged. The path is walked one folder at a time
// through descriptors: every folder reached must pass the folder rule for
// group and others (PathTrust.h), a link on the way is followed only when
// root or the running user owns it (the folder holding it has passed), and
// the file is judged by its open descriptor: a regular file of root's or
// the running user's that neither group nor others may write. The folder
// holding the file stays open, so that a file replacing it
// (ReplacingWriterC) is made and renamed there, where nobody else can
// change an entry.
#pragma once

#include <sys/stat.h>

#include <string>

class TrustedFileC {
public:
    enum ModeT {
        MUST_EXIST,      // a missing file is refused
        MAY_BE_MISSING,  // a missing file or folder on the way is no refusal
        MAKE_FOLDERS     // as MAY_BE_MISSING, and missing folders are made (0755)
    };

    TrustedFileC();
    ~TrustedFileC();
    TrustedFileC(const TrustedFileC&) = delete;
    TrustedFileC& operator=(const TrustedFileC&) = delete;

    // Opens p_Path for reading (relative to the current folder unless it
    // starts with '/'); whatever was open before is closed. False, with
    // Problem() naming the file, link or folder at fault and what is wrong,
    // when the rule refuses it.
    bool Open(const std::string& p_Path, ModeT p_Mode);

    // The file's read-only descriptor; -1 when it is missing.
    int File() const { return m_file; }
    bool Exists() const { return m_file >= 0; }
    // The folder holding the file; -1 when that folder is missing too.
    int Folder() const { return m_folder; }
    // The file's name in Folder() and its path as reached, links followed.
    const std::string& Name() const { return m_name; }
    const std::string& Path() const { return m_path; }
    // The status of File().
    const struct stat& Info() const { return m_info; }
    const std::string& Problem() const { return m_problem; }

private:
    void reset();

    int m_file;
    int m_folder;
    std::string m_name;
    std::string m_path;
    struct stat m_info;
    std::string m_problem;
};
