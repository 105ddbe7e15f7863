/*
 * Asks the file service about each file visited and stops the walk at the first one in use,
 * keeping the answer for AnyInUse.
 */
#include "sxklib/sxk_InUseVisitor.h"

#include "common/file/FileServiceI.h"
#include "sxklib/sxk_PathText.h"

sxk_InUseVisitor::~sxk_InUseVisitor() = default;

BooleanT sxk_InUseVisitor::File(const char* p_sFile) {
    if (m_bInUse) return false;
    const FileNameC name = sxk::fileNameOf(p_sFile);
    m_bInUse = FileService()->isInUse(&name) ? true : false;
    return !m_bInUse;
}

BooleanT sxk_InUseVisitor::Dir(const char*) { return true; }

BooleanT sxk_InUseVisitor::AnyInUse() { return m_bInUse; }
