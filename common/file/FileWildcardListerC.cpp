#include "common/file/FileWildcardListerC.h"

#include "common/file/FileNameC.h"

FileWildcardListerC::FileWildcardListerC(const FileNameC* dir, StringC wildcard,
                                         FileListFlagsT flags)
    : FileListerC(dir, flags), wildcard(wildcard) {}

BooleanT FileWildcardListerC::filter(const FileNameC* filename, BooleanT isDir) {
    return !isDir && filename->matchBase(wildcard);
}
