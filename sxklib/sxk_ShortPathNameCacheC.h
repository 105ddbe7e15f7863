// Maps long path names to short ones, remembering each answer. On this
// platform every path is its own short name.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/string/api/BasicTypes.h"

class StringHashTblC;

class sxk_ShortPathNameCacheC {
public:
    // The cache directory gets a trailing '/'; when it does not exist it is
    // made with its parents, and removed with its contents at destruction.
    explicit sxk_ShortPathNameCacheC(const JexStringC& baseDir);
    virtual ~sxk_ShortPathNameCacheC();
    sxk_ShortPathNameCacheC(const sxk_ShortPathNameCacheC&) = delete;
    sxk_ShortPathNameCacheC& operator=(const sxk_ShortPathNameCacheC&) = delete;

    // The stored short form, or a new one from Convert that is then stored.
    void GetShortFileName(const JexStringC& longPath_r, JexStringC& shortPath_r);
    void Convert(const JexStringC& longPath_r, JexStringC& shortPath_r);
    // basePath_r is not used here.
    static void LongToShort(const JexStringC& longPath_r, JexStringC& shortPath_r,
                            const JexStringC& basePath_r);

    const JexStringC& BaseDir() const { return m_BaseDir; }

private:
    JexStringC m_BaseDir;
    BooleanT m_BaseDirCreated;
    StringHashTblC* m_FileHashTable_p;  // owned, with its elements
};
