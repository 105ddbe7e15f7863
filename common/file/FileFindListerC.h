// A walker reporting only the entries whose name ends with one of a list of
// names.
#pragma once

#include "common/file/FileListerC.h"
#include "common/string/api/StringArrayC.h"

// Directories are never reported to a receiver but are still walked.
class FileFindListerC : public FileListerC {
public:
    FileFindListerC(const FileNameC* dir, FileListFlagsT flags);

    // Appends copies of the texts of sa; 0, or 1 for a null sa.
    ErrorT setFiles(StringArrayC* sa);
    // True when the full text of filename ends with one of the texts at a
    // component boundary: "d/x.dat" and "x.dat" match "x.dat", "d/ax.dat"
    // does not; "b/x.dat" matches "a/b/x.dat".
    BooleanT filter(const FileNameC* filename, BooleanT isDir) override;

    StringArrayC strs;
};
