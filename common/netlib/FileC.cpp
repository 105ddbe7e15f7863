#include "common/netlib/FileC.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/cmnlib/CmnFile.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/TransferTrace.h"

FileC::FileC(const char* path, mode_t create_mode, BooleanT trunc, NetParamC* a_param)
    : SeekableStreamC(nullptr), fd(-1), flags(O_RDONLY), param(a_param), owns_fd(true) {
    if (create_mode != 0) flags = O_WRONLY | O_CREAT;
    if (trunc) flags |= O_TRUNC;
    create_mode &= ~static_cast<mode_t>(01000);
    StreamRegistryC::Add(this);
    if (path != nullptr) Open(path, create_mode);
    if (TrcNetlibDetailFile()) {
        StreamRegistryC::TraceOutput("FileC(\"%s\", %o) @ %p: fd %d\n", path != nullptr ? path : "",
                                     static_cast<unsigned>(create_mode), static_cast<void*>(this),
                                     fd);
    }
}

void FileC::Open(const char* path, mode_t mode) {
    ErrorT remembered = 0;
    AuthoriserC* auth = nullptr;
    if (param != nullptr && param->FindAuthoriser(CRED_NTLMShare, &auth)) {
        CredentialC* cred = auth->GetCredentials(CRED_NTLMShare, nullptr, &remembered, nullptr);
        if (cred != nullptr) {
            if (cred->Impersonate()) {
                fd = ::Open(path, flags | O_CLOEXEC, static_cast<int>(mode));
                if (fd < 0) remembered = LastError();
                cred->Revert();
            }
            delete cred;
        }
    }
    if (fd < 0) fd = ::Open(path, flags | O_CLOEXEC, static_cast<int>(mode));
    if (fd < 0) {
        fd = -1;
        Error(remembered != 0 ? remembered : LastError());
        return;
    }
    owns_fd = strcmp(path, "-") != 0;
}

FileC::~FileC() {
    NotifyDestroy();
    StreamRegistryC::Remove(this);
    if (fd >= 0 && owns_fd) ::close(fd);
}

BooleanT FileC::Readable() {
    if (fd < 0 || (flags & O_ACCMODE) == O_WRONLY) return false;
    readable = true;
    return true;
}

BooleanT FileC::Writable() {
    if (fd < 0 || (flags & O_ACCMODE) == O_RDONLY) return false;
    writable = true;
    return true;
}

int FileC::PollOrFd(StrNotifyT interest) {
    BooleanT read_notified = false;
    if ((interest & SN_Read) && Readable()) {
        Notify(SN_Read, 0);
        read_notified = true;
    }
    if ((interest & SN_Write) && Writable()) {
        Notify(SN_Write, 0);
        return -2;
    }
    return read_notified ? -2 : -1;
}

sxoff_t FileC::read(char* buf, sxoff_t n) {
    if ((Interest() & SN_Read) && !Readable()) return 0;
    readable = false;
    if (fd < 0) return 0;
    ssize_t r;
    do {
        r = ::read(fd, buf, static_cast<size_t>(n));
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        Error(LastError());
    } else if (r == 0) {
        Notify(SN_Close, 0);
    }
    return r;
}

sxoff_t FileC::write(const char* buf, sxoff_t n) {
    if ((Interest() & SN_Write) && !Writable()) return 0;
    writable = false;
    if (fd < 0) return -1;
    ssize_t w;
    do {
        w = ::write(fd, buf, static_cast<size_t>(n));
    } while (w < 0 && errno == EINTR);
    if (w < n) Error(LastError());
    return w;
}

sxoff_t FileC::Seek(sxoff_t offset, int whence) {
    return fd >= 0 ? lseek(fd, offset, whence) : -1;
}

void FileC::AtDestroy() {
    if (fd < 0) return;
    const bool written = (flags & O_ACCMODE) != O_RDONLY;
    if (written && fsync(fd) != 0) Error(LastError());
    if (owns_fd && ::close(fd) != 0) Error(LastError());
    fd = -1;
}
