// The descriptions of a child's standard streams.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/error/api/NewestFailure.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileStreamC.h"
#include "common/file/OutputStreamC.h"
#include "common/process/CommPipeC.h"
#include "common/process/ProcessC.h"
#include "common/process/ProcessInternal.h"

namespace {

constexpr size_t c_copyChunk = 1024;

}  // namespace

ProcessC::StdIODescC::StdIODescC(BooleanT write, NativeFileDescT defaultDesc)
    : m_Write(write),
      m_Default(defaultDesc),
      m_Active(defaultDesc),
      m_File(-1),
      m_Pipe(nullptr),
      m_Null(StringC("/dev/null", StringC::CC_ASCII)) {}

ProcessC::StdIODescC::~StdIODescC() {
    (void)CloseFile();
    (void)ClosePipe();
}

ErrorT ProcessC::StdIODescC::Redirect(NativeFileDescT fd) {
    (void)CloseFile();
    (void)ClosePipe();
    m_Active = FileStreamC::NativeDescIsValid(fd) ? fd : m_Default;
    return 0;
}

ErrorT ProcessC::StdIODescC::RedirectToFile(const FileNameC& name, int flags) {
    StringC path = name.getPath();
    const UTF8T* text = path.utf8();
    int fd = open(reinterpret_cast<const char*>(text), flags | O_CLOEXEC, 0666);
    const int err = errno;
    path.utf8Release(text);
    if (fd < 0) {
        return ProcessSysFailure(err);
    }
    ErrorT result = Redirect(fd);
    if (failed(result)) {
        (void)FileStreamC::CloseNativeDesc(fd);
        return result;
    }
    m_File = fd;
    return 0;
}

ErrorT ProcessC::StdIODescC::CloseFile() {
    if (FileStreamC::NativeDescIsValid(m_File)) {
        (void)FileStreamC::CloseNativeDesc(m_File);
    }
    m_File = -1;
    return 0;
}

ErrorT ProcessC::StdIODescC::ClosePipe() {
    delete m_Pipe;
    m_Pipe = nullptr;
    return 0;
}

ProcessC::StdInDescC::StdInDescC() : StdIODescC(false, 0), m_InStream(nullptr) {}

ErrorT ProcessC::StdInDescC::Redirect(FileNameC* name) {
    return name != nullptr ? RedirectToFile(*name, O_RDONLY) : 0;
}

ErrorT ProcessC::StdInDescC::Redirect(InputStreamC* stream) {
    (void)stream;
    return c_errUnsupported;
}

ProcessC::StdOutDescC::StdOutDescC() : StdOutDescC(1) {}

ProcessC::StdOutDescC::StdOutDescC(NativeFileDescT defaultDesc)
    : StdIODescC(true, defaultDesc), m_OutStream(nullptr) {}

ProcessC::StdErrDescC::StdErrDescC() : StdOutDescC(2) {}

ErrorT ProcessC::StdOutDescC::Redirect(FileNameC* name) {
    return name != nullptr ? RedirectToFile(*name, O_WRONLY | O_CREAT | O_TRUNC) : 0;
}

// Both ends stay close-on-exec: the child receives the write end through
// dup2 onto its standard stream, which no other child can inherit.
ErrorT ProcessC::StdOutDescC::Redirect(OutputStreamC* stream) {
    m_OutStream = stream;
    if (stream == nullptr) {
        return Redirect(-1);
    }
    const size_t before = ErrorRecordCount();
    CommPipeC* pipe = new CommPipeC(false, false);
    ErrorT result = pipe->writeEnd().descriptor() >= 0 ? Redirect(pipe->writeEnd().descriptor())
                                                       : NewestFailureSince(before);
    if (failed(result)) {
        delete pipe;
        return result;
    }
    m_Pipe = pipe;
    return 0;
}

ErrorT ProcessC::StdOutDescC::CloseInheritedFD() {
    if (m_Pipe != nullptr) {
        (void)m_Pipe->writeEnd().close();
    } else {
        (void)CloseFile();
    }
    return 0;
}

NativeFileDescT ProcessC::StdOutDescC::GetParentFDToChild() {
    return m_Pipe != nullptr ? m_Pipe->readEnd().descriptor() : -1;
}

ErrorT ProcessC::StdOutDescC::CopyFDToStream() {
    const NativeFileDescT fd = GetParentFDToChild();
    if (fd < 0) {
        return 0;
    }
    U8BitT chunk[c_copyChunk];
    ssize_t got;
    do {
        got = ::read(fd, chunk, sizeof chunk);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        // Output that cannot be kept is a failure, though the pipe is still
        // drained so that the child does not block.
        ErrorT written = m_OutStream->write(chunk, got);
        return failed(written) ? written : 0;
    }
    ErrorT result = got < 0 ? ProcessSysFailure(errno) : 0;
    (void)ClosePipe();
    return result;
}
