#include "sxklib/sxk_MoveC.h"

#include "common/file/FileServiceI.h"
#include "sxklib/sxk_PathText.h"

sxk_MoveC::~sxk_MoveC() = default;

int sxk_MoveC::Rename(const char* p_sSource, const char* p_sDest) {
    const FileNameC from = sxk::fileNameOf(p_sSource);
    const FileNameC to = sxk::fileNameOf(p_sDest);
    // The remove is recursive, so it is only ever given a regular file.
    if (FileService()->isFile(&to)) FileService()->remove(&to, 0, 1);
    return FileService()->rename(&from, &to) == 0 ? 0 : -1;
}

int sxk_MoveC::Remove(const char* p_sSource) {
    const FileNameC name = sxk::fileNameOf(p_sSource);
    return FileService()->remove(&name, 0, 0) ? 0 : -1;
}
