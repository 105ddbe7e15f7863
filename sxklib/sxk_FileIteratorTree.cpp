// sxk_FileIteratorC: directories made, walked, removed and moved.
#include <cstring>
#include <memory>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/file/FileServiceI.h"
#include "sxklib/sxk_FileIterMoveVisitorC.h"
#include "sxklib/sxk_FileIteratorC.h"
#include "sxklib/sxk_MoveC.h"
#include "sxklib/sxk_PathText.h"

BooleanT sxk_FileIteratorC::IsValidDir(const char* p_sDirName) {
    if (p_sDirName == nullptr) return false;
    const FileNameC name = sxk::fileNameOf(p_sDirName);
    return FileService()->isDirectory(&name);
}

void sxk_FileIteratorC::MkDirTree(const char* p_sNewPath) {
    CMN_ASSERT(p_sNewPath != NULL);
    if (p_sNewPath == nullptr || *p_sNewPath == '\0') return;
    const FileNameC name = sxk::fileNameOf(p_sNewPath);
    FileService()->mkdir(&name, 1);
}

void sxk_FileIteratorC::TraverseDirTree(const char* p_sDir, sxk_FileIterVisitorC* p_poVisit) {
    if (p_sDir == nullptr || p_poVisit == nullptr) return;
    sxk_FileIteratorC it(p_sDir, true, false);
    // The walk's root gets its own Dir call ahead of the loop; when that answers false, nothing
    // below it is visited.
    if (!IsValidDir(p_sDir) || !p_poVisit->Dir(p_sDir)) return;
    std::string path;
    for (it.First(); !it.IsDone(); it.Next()) {
        if (it.CurrentNode() == CURRENTNODE_ISFILE) {
            if (it.CurrentFile() == nullptr) continue;
            // Composed without a length bound: a path the system refuses
            // makes the visitor's own operation fail.
            path = it.CurrentDirectory();
            // The separator is added only when missing, so directory / and file f give /f and not
            // //f.
            if (!path.empty() && path.back() != '/') path += '/';
            path += it.CurrentFile();
            if (!p_poVisit->File(path.c_str())) return;
            continue;
        }
        const char* dir = it.CurrentDirectory();
        const char* last = std::strrchr(dir, '/');
        // Passing on a ".." entry would make a removing visitor record the parent directory too:
        // for a walk of /a, the entry /a/.. names the directory that holds /a.
        if (std::strcmp(last != nullptr ? last + 1 : dir, "..") == 0) continue;
        // Must come before the loop's Next, while the refused directory is still the current
        // entry; later it would skip the rest of another directory.
        if (!p_poVisit->Dir(dir)) it.PruneCurrentDirectory();
    }
}

namespace {

// Null, empty and the root directory are never walked for removal.
bool refusedRoot(const char* p_sDir) {
    // The order matters: null and empty are settled before the path is parsed.
    return p_sDir == nullptr || *p_sDir == '\0' || sxk::fileNameOf(p_sDir).isRoot();
}

}  // namespace

void sxk_FileIteratorC::RemoveDirTree(const char* p_sDir, sxk_MoveC* p_poMover,
                                      BooleanT p_bForceDelete) {
    if (!p_bForceDelete) CMN_ASSERT(p_sDir && p_sDir[0]);
    if (refusedRoot(p_sDir)) return;
    // Stays empty when the caller passes a mover, which is then used but not deleted.
    std::unique_ptr<sxk_MoveC> own(p_poMover == nullptr ? new sxk_MoveC() : nullptr);
    sxk_FileIterRemoveVisitorC visitor(p_poMover != nullptr ? p_poMover : own.get());
    TraverseDirTree(p_sDir, &visitor);
    // The visitor's destruction removes the directories; it goes before the mover.
}

void sxk_FileIteratorC::MoveDirTree(const char* p_sOldDir, const char* p_sNewDir,
                                    sxk_MoveC* p_poMover) {
    if (p_sOldDir == nullptr || p_sNewDir == nullptr) return;
    // Made with its missing parents before the walk; the visitor's own mkdir for the walk's root
    // then meets a directory that is already there.
    if (!IsValidDir(p_sNewDir)) MkDirTree(p_sNewDir);
    std::unique_ptr<sxk_MoveC> own(p_poMover == nullptr ? new sxk_MoveC() : nullptr);
    sxk_FileIterMoveVisitorC visitor(p_poMover != nullptr ? p_poMover : own.get(), p_sOldDir,
                                     p_sNewDir);
    // The source directories are removed only when the visitor goes out of scope, after the walk
    // has tried every file it reached. The visitor is declared after the mover and so is destroyed
    // first.
    TraverseDirTree(p_sOldDir, &visitor);
}
