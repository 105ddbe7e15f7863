#include "common/file/FileListingC.h"

FileListingC::FileListingC(FileListerI* lister, BooleanT synchronous)
    : FileNameArrayC(1), mLister(lister), mSynchronous(synchronous), err_code(0) {
    if (synchronous && lister != nullptr) {
        err_code = lister->listAll(this);
        mLister = nullptr;
    }
}

FileListSinkI::ActionT FileListingC::addFile(FileNameC* name) {
    add(name);
    return Continue;
}

FileListSinkI::ActionT FileListingC::addDir(FileNameC* name) {
    add(name);
    return Continue;
}

FileListSinkI::ActionT FileListingC::warning(const FileNameC* /*name*/, ErrorT err) {
    err_code = err;
    return Abort;
}
