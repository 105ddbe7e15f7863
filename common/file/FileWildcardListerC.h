// A walker reporting only the entries whose last component matches a
// wildcard pattern.
#pragma once

#include "common/file/FileListerC.h"
#include "common/string/api/StringC.h"

// Directories are never reported to a receiver but are still walked.
class FileWildcardListerC : public FileListerC {
public:
    // wildcard: "*" and "?" as in FileNameC::wildcardMatch, letter case counting.
    FileWildcardListerC(const FileNameC* dir, StringC wildcard, FileListFlagsT flags);

    BooleanT filter(const FileNameC* filename, BooleanT isDir) override;

    StringC wildcard;
};
