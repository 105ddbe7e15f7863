#include "common/process/CommPipeC.h"

#include <cerrno>

#include "common/file/FileErrors.h"
#include "common/file/FileStreamC.h"
#include "common/process/ProcessDescriptors.h"

CommPipeC::CommPipeC(bool p_bReadEndInherited, bool p_bWriteEndInherited)
    : FDInputStreamC(-1, true), FDOutputStreamC(-1, true) {
    int fds[2];
    if (OpenPipeAboveStdIO(fds) != 0) {
        FileSysError(errno);
        return;
    }
    FDInputStreamC::descriptor(fds[0]);
    FDOutputStreamC::descriptor(fds[1]);
    if (p_bReadEndInherited) {
        (void)FileStreamC::InheritNativeDesc(fds[0], true);
    }
    if (p_bWriteEndInherited) {
        (void)FileStreamC::InheritNativeDesc(fds[1], true);
    }
}
