// The process-wide file service and the operation the interface implements
// itself.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/containr/AtomicM.h"
#include "common/file/FileNameText.h"
#include "common/file/FlnFileServiceC.h"

namespace {

AtomicM<FileServiceI*>& instance() {
    static AtomicM<FileServiceI*> s_pfsInstance(nullptr);
    return s_pfsInstance;
}

}  // namespace

FileServiceI* FileService() {
    static FlnFileServiceC s_builtin;
    AtomicM<FileServiceI*>& current = instance();
    current.exchangeCmp(&s_builtin, nullptr);
    return current;
}

void SetFileService(FileServiceI* serv) { instance().exchange(serv); }

// Only empty directories are removed (rmdir refuses anything else and never
// follows a link), and only those strictly below the limit, so a wrong
// limit or a full folder can never cost data.
void FileServiceI::removeEmptyFolderLeaveToRoot(FileNameC name, StringC* limit) {
    if (limit == nullptr) {
        CMN_ASSERT_MSG(false, "limit");
        return;
    }
    const FileNameC top = FileNameC(*limit).getCanonical();
    FileNameC current = name.getCanonical();
    while (current.isBaseDir(&top) && current.numComponents() > top.numComponents()) {
        const std::string path = filename::bytesOf(current.getPath());
        if (::rmdir(path.c_str()) != 0 && errno != ENOENT) {
            return;
        }
        current = current.getParent();
    }
}
