// PersistentSymbolsC: writes package symbol files, the INI files (section
// "Symbols") that carry a task's persistent variables from one phase of a
// deployment to the next.
#pragma once

#include "common/string/api/StringC.h"

class FileNameC;

class PersistentSymbolsC {
public:
    virtual ~PersistentSymbolsC() {}

    // Writes every variable of the current task environment that is both
    // store_persistent and save_allowed, and PolicyType when not empty, into
    // directory/fileName; without a name into "stg.sym" (package, Stage
    // without Install), "pkg.sym" (package, any other state) or "tmp.sym"
    // (not a package). Other keys of the file stay. A failed write is
    // logged with its code and not passed on.
    static void Save(const char* fileName, const char* directory, bool package);
    // Sets one symbol of the file (null is a broken invariant) the same way.
    static void SaveItem(const FileNameC* file, StringC name, StringC value);

    // The file name Save chooses without a name, from the context's state.
    static const char* FileNameFor(bool package, unsigned long stateFlags);
};
