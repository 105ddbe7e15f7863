// FlnFileServiceC: construction, the fixed answers of this platform, the
// current directory, streams and listers.
#include "common/file/FlnFileServiceC.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/file/FileErrors.h"
#include "common/file/FileListerC.h"
#include "common/file/FileNameText.h"
#include "common/file/FileServiceErrors.h"
#include "common/file/FileStreamC.h"

FlnFileServiceC::FlnFileServiceC()
    : copy_package_size(0), copy_num_files(0), removelater_files(1) {}

FlnFileServiceC::~FlnFileServiceC() {
    for (size_t i = 0; i < removelater_files.size(); ++i) {
        remove(removelater_files[i], 0, 1);
    }
}

FileNameArrayC* FlnFileServiceC::listRoots() {
    FileNameArrayC* roots = new FileNameArrayC(1);
    roots->add(new FileNameC(StringC("/", StringC::CC_ASCII)));
    return roots;
}

// A current folder that was removed (a cron line's cd into a folder cleaned
// since) is no fault of the program's: null, errno saying why.
FileNameC* FlnFileServiceC::getCWD(const FileNameC* /*path*/) {
    std::string buf(256, '\0');
    while (::getcwd(&buf[0], buf.size()) == nullptr) {
        if (errno != ERANGE) return nullptr;
        if (buf.size() > (1u << 20)) {
            errno = ENAMETOOLONG;
            return nullptr;
        }
        buf.resize(buf.size() * 2);
    }
    return new FileNameC(StringC(buf.c_str(), StringC::CC_UTF8));
}

FileNameC* FlnFileServiceC::getAbsolute(const FileNameC* /*name*/) {
    CMN_ASSERT_MSG(false, "Not implemented");
    return nullptr;
}

FileNameC* FlnFileServiceC::getShortPathName(const FileNameC& name) { return new FileNameC(name); }

FileNameC* FlnFileServiceC::getLongPathName(const FileNameC& name) { return new FileNameC(name); }

FileNameC* FlnFileServiceC::getUNC(const FileNameC* /*name*/) {
    CMN_ASSERT_MSG(false, "Not implemented");
    return nullptr;
}

BooleanT FlnFileServiceC::isHidden(const FileNameC& name) {
    CMN_ASSERT_MSG(false, "Not implemented");
    FileServiceError(c_errGetHidden, name);
    return 0;
}

BooleanT FlnFileServiceC::isNetRoot(const FileNameC* /*name*/) {
    CMN_ASSERT_MSG(false, "Not implemented");
    return 0;
}

time_t FlnFileServiceC::created(const FileNameC* /*name*/) {
    CMN_ASSERT_MSG(false, "FlnFileServiceC::created not implemented for this platform");
    return 0;
}

ErrorT FlnFileServiceC::setCreated(const FileNameC* name, time_t when) {
    if (name == nullptr || when < 0) {
        CMN_ASSERT_MSG(false, "filename != 0 && when >= 0");
    } else {
        CMN_ASSERT_MSG(false, "FlnFileServiceC::setCreated not implemented for this platform");
    }
    return c_errNoCreatedTime;
}

BooleanT FlnFileServiceC::isSystem(const FileNameC& name) {
    CMN_ASSERT_MSG(false, "Not implemented");
    FileServiceError(c_errGetSystem, name);
    return 0;
}

ErrorT FlnFileServiceC::setHidden(const FileNameC& name, BooleanT /*state*/) {
    CMN_ASSERT_MSG(false, "Not implemented");
    return FileServiceError(c_errSetHidden, name);
}

BooleanT FlnFileServiceC::isInUse(const FileNameC* /*name*/) { return 0; }

IOStreamC* FlnFileServiceC::openFile(const FileNameC& name, FileOpenModeT mode, FileAccessT access,
                                     FileShareT share, bool wait_for_lock) {
    return FileStreamC::openFile(name, mode, access, share, wait_for_lock);
}

ErrorT FlnFileServiceC::setCWD(const FileNameC& directory) {
    const std::string path = filename::bytesOf(directory.getPath());
    if (::chdir(path.c_str()) != 0) {
        FileSysError(errno);
        return FileServiceError(c_errChangeDir, directory);
    }
    return 0;
}

FileListerI* FlnFileServiceC::getLister(const FileNameC* dir, FileListFlagsT flags) {
    return new FileListerC(dir, flags);
}

ErrorT FlnFileServiceC::disableWow64Redirection(void*& /*old_value*/) { return c_errFailure; }

ErrorT FlnFileServiceC::revertWow64Redirection(void* /*old_value*/) { return c_errFailure; }
