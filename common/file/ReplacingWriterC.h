// ReplacingWriterC: writes a file that replaces another. The bytes go to a
// new temporary file in the target's directory (unique name, mode 0600,
// created exclusively, never through a link); commit() forces it to the
// disk, closes it with every result checked, gives it the target's mode and
// owner and renames it over the target. Until then, and whenever a step
// fails, the target stays as it was.
#pragma once

#include <string>
#include <string_view>

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"

class IOStreamC;

// Gives temp the target's mode and owner (a new target the mode a new file
// gets under the process's file-creation mask) and renames it over target.
// 0, or the failure recorded; the target is untouched on a failure.
ErrorT ReplaceFile(const FileNameC& temp, const FileNameC& target);

class ReplacingWriterC {
public:
    // The temporary file is named prefix, a random number and suffix.
    ReplacingWriterC(const FileNameC& target, const StringC& prefix, const StringC& suffix);
    // Removes the temporary file unless commit() put it in place.
    ~ReplacingWriterC();
    ReplacingWriterC(const ReplacingWriterC&) = delete;
    ReplacingWriterC& operator=(const ReplacingWriterC&) = delete;

    // Whether the temporary file is open and nothing has failed yet.
    bool good() const { return m_file != nullptr && !m_failed; }
    // Appends bytes as they are; false once any write has failed.
    bool write(std::string_view text);
    // Puts the file in place; false (the target untouched) when writing,
    // flushing, closing or renaming failed. A target that did not exist
    // gets the mode a new file gets under the process's file-creation mask.
    bool commit();

private:
    bool drain();

    FileNameC m_target;
    FileNameC* m_temp;
    IOStreamC* m_file;
    std::string m_pending;
    bool m_failed;
    bool m_committed;
};
