// lki_LauncherAppC: one application of the launcher's application cache.
#pragma once

#include "common/comlib/JexStringC.h"

// Slot order: destructor (two slots), GetName, GetTitle, GetNumFiles,
// GetSize, GetStore, GetVersion, GetCopyright, GetCacheDir. Texts stay
// owned by the record.
class lki_LauncherAppC {
public:
    virtual ~lki_LauncherAppC() {}
    virtual const char* GetName() const = 0;
    virtual const char* GetTitle() const = 0;
    virtual long long GetNumFiles() const = 0;
    virtual long long GetSize() const = 0;
    virtual JexStringC GetStore() const = 0;
    // Null until set.
    virtual const char* GetVersion() const = 0;
    virtual const char* GetCopyright() const = 0;
    virtual const char* GetCacheDir() const = 0;
};
