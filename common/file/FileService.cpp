// The process-wide file service and the operation the interface implements
// itself.
#include "common/cmnlib/assert.h"
#include "common/containr/AtomicM.h"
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

namespace {

// The number of components of the nearest ancestor of name whose last
// component equals limit ignoring case, or -1 when it has none.
ssize_t limitDepth(const FileNameC& name, const StringC& limit) {
    for (FileNameC dir = name.getParent(); dir.numComponents() > 0; dir = dir.getParent()) {
        if (dir.getBase(StringC()).equalCI(limit)) {
            return dir.numComponents();
        }
    }
    return -1;
}

}  // namespace

// Removes name, then each ancestor that holds no bytes of files, up to the
// first ancestor named like limit. Without such an ancestor only name goes,
// so a mistyped limit can never climb towards the root. An ancestor that
// is a symbolic link ends the climb: neither it nor its target is touched.
void FileServiceI::removeEmptyFolderLeaveToRoot(FileNameC name, StringC* limit) {
    if (limit == nullptr) {
        CMN_ASSERT_MSG(false, "limit");
        return;
    }
    const FileNameC start = name.getCanonical();
    if (exists(&start)) {
        remove(&start, 1, 1);
    }
    const ssize_t stop = limitDepth(start, *limit);
    if (stop < 0) {
        return;
    }
    for (FileNameC dir = start.getParent(); dir.numComponents() > stop; dir = dir.getParent()) {
        if (isLink(&dir) || length(&dir, nullptr) >= 1) {
            return;
        }
        if (exists(&dir)) {
            remove(&dir, 1, 1);
        }
    }
}
