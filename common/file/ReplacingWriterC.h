// ReplacingWriterC: writes a file that replaces another. The bytes go to a
// new temporary file in the target's folder (unique name, mode 0600,
// created exclusively, never through a link), used only through its
// descriptor; commit() forces it to the disk, gives it the replaced file's
// mode and owner, closes it with every result checked, renames it over the
// target's name within that folder and syncs the folder. Whatever lies at
// that name is replaced, never opened or followed. Until the rename, and
// whenever a step before it fails, the target stays as it was.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"

// Gives temp the target's mode and owner (a new target the mode a new file
// gets under the process's file-creation mask) and renames it over target.
// 0, or the failure recorded; the target is untouched on a failure.
ErrorT ReplaceFile(const FileNameC& temp, const FileNameC& target);

class ReplacingWriterC {
public:
    // The temporary file is named prefix, a random number and suffix, in
    // the folder the target's parent names. The mode and owner are those of
    // the regular file at the target's name at the time of commit().
    ReplacingWriterC(const FileNameC& target, const StringC& prefix, const StringC& suffix);
    // The same in the open folder p_Folder (duplicated; the caller keeps its
    // own), over the name p_Name there. p_Replaced is the status of the file
    // replaced, taken from its descriptor, or null when there is none.
    ReplacingWriterC(int p_Folder, const std::string& p_Name, const struct stat* p_Replaced,
                     const std::string& p_Prefix, const std::string& p_Suffix);
    // Removes the temporary file unless commit() put it in place.
    ~ReplacingWriterC();
    ReplacingWriterC(const ReplacingWriterC&) = delete;
    ReplacingWriterC& operator=(const ReplacingWriterC&) = delete;

    // Whether the temporary file is open and nothing has failed yet.
    bool good() const { return m_file >= 0 && !m_failed; }
    // The temporary file's descriptor (-1 when none could be made), for a
    // writer of the caller's own, a stream engine's FILE on a duplicate,
    // say: the bytes go either through it or through write(), never both,
    // and the caller's own buffers are flushed before commit().
    int descriptor() const { return m_file; }
    // The mode the file gets at commit(), whatever it replaces; without it
    // the replaced file's mode or a new file's.
    void setMode(mode_t p_Mode) {
        m_mode = p_Mode;
        m_haveMode = true;
    }
    // Appends bytes as they are; false once any write has failed.
    bool write(std::string_view text);
    // Puts the file in place and syncs the folder; false (the target
    // untouched) when writing, flushing, closing or renaming failed, and
    // false with errno set, the file in place, when the folder's sync did. The replaced file's mode and
    // owner are taken only when root or the running user owns it: a file of
    // another user's, and a target that did not exist, give the mode a new
    // file gets under the process's file-creation mask, and the temporary
    // keeps its owner.
    [[nodiscard]] bool commit();
    // Whether commit() put the file at its name (its folder's sync may
    // have failed all the same).
    bool placed() const { return m_committed; }

private:
    void create(const std::string& p_Prefix, const std::string& p_Suffix);
    bool drain();
    void takeAttributes();

    int m_folder;         // the target's folder
    std::string m_name;   // the target's name there
    bool m_haveReplaced;  // m_replaced was given at construction
    struct stat m_replaced;
    std::string m_temp;  // the temporary file's name in m_folder
    int m_file;          // its descriptor, -1 once closed
    std::string m_pending;
    bool m_failed;
    bool m_committed;
    bool m_haveMode = false;
    mode_t m_mode = 0;
};
