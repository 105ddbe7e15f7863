// FileServiceI: every question to the file system and every change of it
// goes through the process-wide instance that FileService() returns.
#pragma once

#include <ctime>

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileListerI.h"
#include "common/file/StreamTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class FileInfoC;
class FileNameArrayC;
class FileNameC;
class IOStreamC;

// Reports the progress of copy; true to go on.
typedef BooleanT (*FileCopyCallbackT)(const FileNameC* from, const FileNameC* to,
                                      FileSizeT packageSize, long numFiles, FileSizeT fileSize,
                                      FileSizeT copied, void* context);

// Names are passed as pointers unless a reference is shown. Results marked
// "new" belong to the caller. The slot order (from slot 2, after the two
// destructor slots) is a binary interface: keep the declaration order.
class FileServiceI {
public:
    virtual ~FileServiceI() {}

    // New owning array holding "/".
    virtual FileNameArrayC* listRoots() = 0;
    // New name of the current directory; the argument is ignored.
    virtual FileNameC* getCWD(const FileNameC* path) = 0;
    virtual FileNameC* getAbsolute(const FileNameC* name) = 0;
    virtual FileNameC* getShortPathName(const FileNameC& name) = 0;
    virtual FileNameC* getLongPathName(const FileNameC& name) = 0;
    virtual FileNameC* getUNC(const FileNameC* name) = 0;
    virtual BooleanT isReadable(const FileNameC* name) = 0;
    virtual BooleanT isWritable(const FileNameC* name) = 0;
    virtual BooleanT isReadOnly(const FileNameC* name) = 0;
    virtual BooleanT exists(const FileNameC* name) = 0;
    virtual BooleanT isDirectory(const FileNameC* name) = 0;
    virtual BooleanT isLink(const FileNameC* name) = 0;
    // New name of the link's target text, null when it is no link.
    virtual FileNameC* readLink(const FileNameC* name) = 0;
    virtual BooleanT isFile(const FileNameC* name) = 0;
    virtual BooleanT isHidden(const FileNameC& name) = 0;
    virtual BooleanT isNetRoot(const FileNameC* name) = 0;
    // Size of a file, or of all regular files below a directory (their
    // count in *numFiles); -1 when it cannot be had.
    virtual FileSizeT length(const FileNameC* name, long* numFiles) = 0;
    virtual time_t lastModified(const FileNameC* name) = 0;
    virtual ErrorT setLastModified(const FileNameC* name, time_t when) = 0;
    virtual time_t created(const FileNameC* name) = 0;
    virtual ErrorT setCreated(const FileNameC* name, time_t when) = 0;
    virtual BooleanT setReadOnly(const FileNameC* name, BooleanT state) = 0;
    // Mode, owner and group of from given to to.
    virtual ErrorT cloneAttributes(const FileNameC* from, const FileNameC* to) = 0;
    virtual FileSizeT diskFree(const FileNameC* name) = 0;
    // New name of a new empty file in the temporary directory.
    virtual FileNameC* createTempFile(const StringC& prefix, const StringC& suffix) = 0;
    // New name in dir: a new empty file with create, else a name not in use.
    virtual FileNameC* createTempFile(const FileNameC* dir, const StringC& prefix,
                                      const StringC& suffix, BooleanT create) = 0;
    virtual BooleanT remove(const FileNameC* name, BooleanT force, BooleanT recurse) = 0;
    // Removes the name when the service is destroyed.
    virtual void removeLater(const FileNameC* name) = 0;
    virtual ErrorT removeOnReboot(const FileNameC& name) = 0;
    virtual BooleanT mkdir(const FileNameC* name, BooleanT recursive) = 0;
    virtual ErrorT rename(const FileNameC* from, const FileNameC* to) = 0;
    virtual ErrorT renameOnReboot(const FileNameC& from, const FileNameC& to) = 0;
    // A file or a whole tree; callback (may be null) is told the progress.
    virtual ErrorT copy(const FileNameC* from, const FileNameC* to, FileCopyCallbackT callback,
                        void* context) = 0;
    // New lister; it destroys itself when its walk ends.
    virtual FileListerI* getLister(const FileNameC* dir, FileListFlagsT flags) = 0;
    virtual BooleanT isSystem(const FileNameC& name) = 0;
    virtual ErrorT setHidden(const FileNameC& name, BooleanT state) = 0;
    virtual BooleanT isInUse(const FileNameC* name) = 0;
    // New stream, or null with the failure recorded.
    virtual IOStreamC* openFile(const FileNameC& name, FileOpenModeT mode, FileAccessT access,
                                FileShareT share, bool wait_for_lock) = 0;
    virtual ErrorT setCWD(const FileNameC& directory) = 0;
    // New status record (links followed or not), null when it cannot be had.
    virtual FileInfoC* getInfo(const FileNameC* name, BooleanT follow_links) = 0;
    virtual ErrorT disableWow64Redirection(void*& old_value) = 0;
    virtual ErrorT revertWow64Redirection(void* old_value) = 0;
    // Removes name (with everything in it), then each parent that holds no
    // bytes of files, stopping below the nearest parent whose last
    // component is limit (letter case ignored). Without such a parent only
    // name is removed; a parent that is a symbolic link ends the climb.
    virtual void removeEmptyFolderLeaveToRoot(FileNameC name, StringC* limit);
};

// The process-wide service, never null: the built-in one unless
// SetFileService installed another.
FileServiceI* FileService();
// Installs serv (the caller keeps it); null puts the built-in one back.
void SetFileService(FileServiceI* serv);
