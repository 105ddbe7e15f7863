// XmlReplacementFileC: the file that takes the place of a saved XML file
// only once everything written to it has reached the disk.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/error/api/ErrorTypes.h"

// For a regular target (or a new one) the text goes to a new file beside
// it: unique name, created exclusively with mode 0600, close-on-exec. A
// link is followed, so the file it names is the one replaced. A target that
// exists and is no regular file (a device, a pipe) is written in place.
// With p_ReplaceName the new file always goes beside the name, and whatever
// lies there (a link, a pipe, a device) is replaced by the rename, never
// opened or followed.
//
// The new file's writeback to the disk starts as each few megabytes of it
// are written, so that the sync in commit() waits for the rest alone.
class XmlReplacementFileC {
public:
    explicit XmlReplacementFileC(const std::string& target, bool p_ReplaceName = false);
    // Removes the new file unless commit() put it in place.
    ~XmlReplacementFileC();
    XmlReplacementFileC(const XmlReplacementFileC&) = delete;
    XmlReplacementFileC& operator=(const XmlReplacementFileC&) = delete;

    // 0, or 0xE0000000 | errno of the failed creation or open.
    ErrorT status() const { return m_status; }
    // The open stream; null when status() is a failure.
    FILE* stream() const { return m_fp; }

    // Flushes; beside the target, commits the new file as ReplaceFileCommit
    // does (the target's mode, the sync, the rename, the folder's sync; a
    // new target, and with p_ReplaceName one that is no regular file of the
    // running user, gets what a plain create would give it): 0, or
    // 0xE0000000 | errno of the first failed step.
    ErrorT commit();
    // After a commit that wrote beside the target: the device and inode of
    // the file renamed over it (what lies at the name may change later).
    const struct stat& written() const { return m_written; }

private:
    void openBeside();
    void openInPlace();

    std::vector<char> m_buffer;  // the stream's, freed after it is closed
    std::string m_target;
    std::string m_temp;  // empty when writing in place
    bool m_replaceName;
    FILE* m_fp;
    int m_fd;  // the new file's descriptor, -1 when writing in place
    ErrorT m_status;
    bool m_committed;
    struct stat m_written = {};
};
