#include "common/file/FileFindListerC.h"

#include "common/file/FileNameC.h"

FileFindListerC::FileFindListerC(const FileNameC* dir, FileListFlagsT flags)
    : FileListerC(dir, flags) {}

ErrorT FileFindListerC::setFiles(StringArrayC* sa) {
    if (sa == nullptr) {
        return 1;
    }
    strs.add(*sa);
    return 0;
}

BooleanT FileFindListerC::filter(const FileNameC* filename, BooleanT isDir) {
    if (isDir) {
        return 0;
    }
    const StringC text = filename->getPath();
    for (size_t i = 0; i < strs.size(); ++i) {
        const StringC& s = strs[i];
        if (s.isEmpty() || !text.endsWith(s)) {
            continue;
        }
        const size_t before = text.length() - s.length();
        if (before == 0 || s[0] == '/' || text[static_cast<ssize_t>(before) - 1] == '/') {
            return 1;
        }
    }
    return 0;
}
