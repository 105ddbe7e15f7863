#include "common/process/FDOutputStreamC.h"

#include <unistd.h>

#include <cerrno>

#include "common/file/FileErrors.h"
#include "common/file/FileStreamC.h"
#include "common/process/ProcessDescriptors.h"

FDOutputStreamC::FDOutputStreamC(NativeFileDescT fd, bool closeOnDestruction)
    : m_Descriptor(fd), m_bCloseOnDestruction(closeOnDestruction) {}

FDOutputStreamC::~FDOutputStreamC() {
    if (m_bCloseOnDestruction) {
        (void)close();
    }
}

ErrorT FDOutputStreamC::close() { return CloseOwnedDesc(m_Descriptor); }

ErrorT FDOutputStreamC::write(const U8BitT* buf, FileXferT n) {
    if (!FileStreamC::NativeDescIsValid(m_Descriptor)) {
        return FileError(c_errStreamNoWrite);
    }
    return FileStreamC::WriteNativeDesc(m_Descriptor, buf, n);
}

ErrorT FDOutputStreamC::flush() {
    if (!FileStreamC::NativeDescIsValid(m_Descriptor)) {
        return 0;
    }
    // EINVAL: the descriptor is a pipe, socket or the like, which holds
    // nothing that could reach a disk.
    if (fsync(m_Descriptor) != 0 && errno != EINVAL) {
        return FileSysError(errno);
    }
    return 0;
}

ErrorT FDOutputStreamC::setLength(FileSizeT n) {
    if (!FileStreamC::NativeDescIsValid(m_Descriptor)) {
        return FileError(c_errStreamNoResize);
    }
    if (ftruncate(m_Descriptor, static_cast<off_t>(n)) != 0) {
        return FileSysError(errno);
    }
    return 0;
}
