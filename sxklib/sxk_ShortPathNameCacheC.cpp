/*
 * Answers path lookups from a hash table that fills on demand, and looks after a base directory
 * for as long as the object lives. GetShortFileName calls Convert only on a miss and stores what
 * it gives.
 */
#include "sxklib/sxk_ShortPathNameCacheC.h"

#include "common/hshlib/StringHashTblC.h"
#include "sxklib/ShortFileHashElementC.h"
#include "sxklib/sxk_FileIteratorC.h"

sxk_ShortPathNameCacheC::sxk_ShortPathNameCacheC(const JexStringC& baseDir)
    : m_BaseDir(baseDir), m_BaseDirCreated(false), m_FileHashTable_p(new StringHashTblC()) {
    // The empty test has to come first, because length() - 1 is no valid index then. "/tmp/x"
    // becomes "/tmp/x/" and an empty base becomes "/".
    if (m_BaseDir.isEmpty() || m_BaseDir.c_str()[m_BaseDir.length() - 1] != '/') m_BaseDir += '/';
    if (!sxk_FileIteratorC::IsValidDir(m_BaseDir.c_str())) {
        sxk_FileIteratorC::MkDirTree(m_BaseDir.c_str());
        // Tells the destructor to remove the tree; a directory that already existed is left in
        // place.
        m_BaseDirCreated = true;
    }
}

sxk_ShortPathNameCacheC::~sxk_ShortPathNameCacheC() {
    if (m_BaseDirCreated) sxk_FileIteratorC::RemoveDirTree(m_BaseDir.c_str(), nullptr, false);
    m_FileHashTable_p->HtClear(true);
    delete m_FileHashTable_p;
}

void sxk_ShortPathNameCacheC::GetShortFileName(const JexStringC& longPath_r,
                                               JexStringC& shortPath_r) {
    auto* found = static_cast<ShortFileHashElementC*>(m_FileHashTable_p->HtFind(longPath_r.c_str()));
    if (found != nullptr) {
        shortPath_r = JexStringC(found->ShortPath());
        return;
    }
    Convert(longPath_r, shortPath_r);
    m_FileHashTable_p->HtInsert(new ShortFileHashElementC(longPath_r.c_str(), shortPath_r.c_str()));
}

void sxk_ShortPathNameCacheC::Convert(const JexStringC& longPath_r, JexStringC& shortPath_r) {
    shortPath_r = longPath_r;
}

void sxk_ShortPathNameCacheC::LongToShort(const JexStringC& longPath_r, JexStringC& shortPath_r,
                                          const JexStringC&) {
    shortPath_r = longPath_r;
}
