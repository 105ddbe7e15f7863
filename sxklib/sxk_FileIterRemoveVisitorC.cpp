/*
 * Deletes files during the walk but only stacks directories, since a directory can go only after
 * its contents. The destructor pops them in reverse: visits to /a, /a/b and /a/b/c are removed as
 * /a/b/c, /a/b, /a.
 */
#include "sxklib/sxk_FileIterRemoveVisitorC.h"

#include "common/cmnlib/CmnString.h"
#include "common/file/FileServiceI.h"
#include "sxklib/sxk_MoveC.h"
#include "sxklib/sxk_PathText.h"
#include "sxklib/sxk_StackC.h"

sxk_FileIterRemoveVisitorC::sxk_FileIterRemoveVisitorC(sxk_MoveC* p_poMover)
    : m_poMover(p_poMover), m_poStack(new sxk_StackC()) {}

sxk_FileIterRemoveVisitorC::~sxk_FileIterRemoveVisitorC() {
    while (!m_poStack->IsEmpty()) {
        char* dir = static_cast<char*>(m_poStack->Pop());
        const FileNameC name = sxk::fileNameOf(dir);
        FileService()->remove(&name, 1, 0);
        delete[] dir;
    }
    delete m_poStack;
}

BooleanT sxk_FileIterRemoveVisitorC::File(const char* p_sFile) {
    m_poMover->Remove(p_sFile);
    return true;
}

BooleanT sxk_FileIterRemoveVisitorC::Dir(const char* p_sDir) {
    // A copy is needed because the iterator frees its directory string at the next step; the
    // destructor releases the copy.
    m_poStack->Push(StrDup(p_sDir));
    return true;
}
