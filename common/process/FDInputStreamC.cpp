#include "common/process/FDInputStreamC.h"

#include <unistd.h>

#include <cerrno>

#include "common/file/FileErrors.h"
#include "common/file/FileStreamC.h"
#include "common/process/ProcessDescriptors.h"

FDInputStreamC::FDInputStreamC(NativeFileDescT fd, bool closeOnDestruction)
    : m_Descriptor(fd), m_bCloseOnDestruction(closeOnDestruction) {}

FDInputStreamC::~FDInputStreamC() {
    if (m_bCloseOnDestruction) {
        (void)close();
    }
}

ErrorT FDInputStreamC::close() { return CloseOwnedDesc(m_Descriptor); }

FileXferT FDInputStreamC::read(U8BitT* buf, FileXferT n) {
    if (!FileStreamC::NativeDescIsValid(m_Descriptor)) {
        FileError(c_errStreamNoRead);
        return -1;
    }
    if (n <= 0) {
        return 0;
    }
    ssize_t got = ::read(m_Descriptor, buf, static_cast<size_t>(n));
    if (got < 0) {
        FileSysError(errno);
        return -1;
    }
    return got;
}

FileSizeT FDInputStreamC::length() { return FileStreamC::NativeDescLength(m_Descriptor); }
