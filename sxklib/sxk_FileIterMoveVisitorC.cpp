/*
 * Turns a walk that meets each directory before its contents into a move. Every directory is made
 * at the destination before the files under it are renamed there, while the source directories
 * wait on the inherited stack until the base destructor removes them.
 */
#include "sxklib/sxk_FileIterMoveVisitorC.h"

#include <cstring>
#include <memory>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/file/FileServiceI.h"
#include "sxklib/sxk_MoveC.h"
#include "sxklib/sxk_PathText.h"

sxk_FileIterMoveVisitorC::sxk_FileIterMoveVisitorC(sxk_MoveC* p_poMover, const char* p_sSource,
                                                   const char* p_sDest)
    : sxk_FileIterRemoveVisitorC(p_poMover),
      m_sSource(StrDup(p_sSource != nullptr ? p_sSource : "")),
      m_sDest(StrDup(p_sDest != nullptr ? p_sDest : "")) {}

// Runs before the base destructor, which removes the source directories from its own stack and
// needs neither string.
sxk_FileIterMoveVisitorC::~sxk_FileIterMoveVisitorC() {
    delete[] m_sSource;
    delete[] m_sDest;
}

// With source /a and destination /b, /a/x/f gives /b/x/f, and /a itself gives /b because nothing
// follows the prefix.
char* sxk_FileIterMoveVisitorC::DestinationOf(const char* p_sSource) const {
    const size_t prefix = std::strlen(m_sSource);
    if (p_sSource == nullptr || std::strncmp(p_sSource, m_sSource, prefix) != 0) return nullptr;
    return StrDup((std::string(m_sDest) + (p_sSource + prefix)).c_str());
}

BooleanT sxk_FileIterMoveVisitorC::File(const char* p_sFile) {
    std::unique_ptr<char[]> dest(DestinationOf(p_sFile));
    if (dest) m_poMover->Rename(p_sFile, dest.get());
    return true;
}

BooleanT sxk_FileIterMoveVisitorC::Dir(const char* p_sDir) {
    // Answered before anything is stacked, so the destination root is neither walked into nor
    // removed with the sources.
    if (std::strcmp(p_sDir, m_sDest) == 0) return false;
    std::unique_ptr<char[]> dest(DestinationOf(p_sDir));
    if (dest) {
        const FileNameC name = sxk::fileNameOf(dest.get());
        FileService()->mkdir(&name, 0);
    }
    return sxk_FileIterRemoveVisitorC::Dir(p_sDir);
}
