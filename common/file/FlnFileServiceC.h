// FlnFileServiceC: the POSIX file service.
#pragma once

#include "common/file/FileNameArrayC.h"
#include "common/file/FileServiceI.h"

// The operations take no locks. A directory copy sets the two copy counters
// for its duration, so directory copies must not run on several threads at
// once; removeLater appends to an unguarded array.
class FlnFileServiceC : public FileServiceI {
public:
    FlnFileServiceC();
    // Removes the names handed to removeLater; failures are ignored.
    ~FlnFileServiceC() override;
    FlnFileServiceC(const FlnFileServiceC&) = delete;
    FlnFileServiceC& operator=(const FlnFileServiceC&) = delete;

    FileNameArrayC* listRoots() override;
    FileNameC* getCWD(const FileNameC* path) override;
    FileNameC* getAbsolute(const FileNameC* name) override;
    FileNameC* getShortPathName(const FileNameC& name) override;
    FileNameC* getLongPathName(const FileNameC& name) override;
    FileNameC* getUNC(const FileNameC* name) override;
    BooleanT isReadable(const FileNameC* name) override;
    BooleanT isWritable(const FileNameC* name) override;
    BooleanT isReadOnly(const FileNameC* name) override;
    BooleanT exists(const FileNameC* name) override;
    BooleanT isDirectory(const FileNameC* name) override;
    BooleanT isLink(const FileNameC* name) override;
    FileNameC* readLink(const FileNameC* name) override;
    BooleanT isFile(const FileNameC* name) override;
    BooleanT isHidden(const FileNameC& name) override;
    BooleanT isNetRoot(const FileNameC* name) override;
    FileSizeT length(const FileNameC* name, long* numFiles) override;
    time_t lastModified(const FileNameC* name) override;
    ErrorT setLastModified(const FileNameC* name, time_t when) override;
    time_t created(const FileNameC* name) override;
    ErrorT setCreated(const FileNameC* name, time_t when) override;
    BooleanT setReadOnly(const FileNameC* name, BooleanT state) override;
    ErrorT cloneAttributes(const FileNameC* from, const FileNameC* to) override;
    FileSizeT diskFree(const FileNameC* name) override;
    FileNameC* createTempFile(const StringC& prefix, const StringC& suffix) override;
    FileNameC* createTempFile(const FileNameC* dir, const StringC& prefix, const StringC& suffix,
                              BooleanT create) override;
    BooleanT remove(const FileNameC* name, BooleanT force, BooleanT recurse) override;
    void removeLater(const FileNameC* name) override;
    ErrorT removeOnReboot(const FileNameC& name) override;
    BooleanT mkdir(const FileNameC* name, BooleanT recursive) override;
    ErrorT rename(const FileNameC* from, const FileNameC* to) override;
    ErrorT renameOnReboot(const FileNameC& from, const FileNameC& to) override;
    ErrorT copy(const FileNameC* from, const FileNameC* to, FileCopyCallbackT callback,
                void* context) override;
    FileListerI* getLister(const FileNameC* dir, FileListFlagsT flags) override;
    BooleanT isSystem(const FileNameC& name) override;
    ErrorT setHidden(const FileNameC& name, BooleanT state) override;
    BooleanT isInUse(const FileNameC* name) override;
    IOStreamC* openFile(const FileNameC& name, FileOpenModeT mode, FileAccessT access,
                        FileShareT share, bool wait_for_lock) override;
    ErrorT setCWD(const FileNameC& directory) override;
    FileInfoC* getInfo(const FileNameC* name, BooleanT follow_links) override;
    ErrorT disableWow64Redirection(void*& old_value) override;
    ErrorT revertWow64Redirection(void* old_value) override;

    FileSizeT copy_package_size;  // size of the tree being copied; 0 when none
    long copy_num_files;          // files in that tree; 0 when none
    FileNameArrayC removelater_files;

private:
    // The contents of one file; a cancelled copy removes its partial file.
    ErrorT copyFile(const FileNameC* from, const FileNameC* to, FileCopyCallbackT callback,
                    void* context);
    ErrorT copyTree(const FileNameC* from, const FileNameC* to, FileCopyCallbackT callback,
                    void* context);
    ErrorT copyLeaf(const FileNameC* from, const FileNameC* to, FileCopyCallbackT callback,
                    void* context);
    // Creates newDirectory (its parent must exist) with the template's attributes.
    ErrorT mkdirTemplate(const FileNameC* templateDirectory, const FileNameC* newDirectory);
    BooleanT removeOnce(const FileNameC* name, BooleanT recurse, BooleanT force);
    FileSizeT treeLength(const FileNameC* name, long* numFiles);
    ErrorT moveAcross(const FileNameC* from, const FileNameC* to);
};
