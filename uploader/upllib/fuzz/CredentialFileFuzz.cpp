// libFuzzer target: arbitrary bytes as an upload credentials file, read by
// UplUploaderC's record reader, and the first 64 of them as one block for
// decryptAES. Every pair is whole; no block is read past; nothing leaks.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/error/api/ErrBufI.h"
#include "common/testsupport/FuzzScratch.h"
#include "uploader/upllib/UplUploaderC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

std::string scratchFile() {
    const std::string name = testsupport::fuzzScratchFolder() + "/credentials";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string s_path = scratchFile();
    if (size > 64 * 1024) return 0;
    const int fd = open(s_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return 0;
    const bool written = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    if (!written) return 0;

    UplUploaderC uploader;
    StringArrayC users, passwords;
    const ErrorT result =
        uploader.ReadCredentialFile(StringC(s_path.c_str(), StringC::CC_SYS8), users, passwords);
    check(users.size() == passwords.size());
    check(users.size() == (succeeded(result) ? size / 128 : 0));
    check(uploader.keyBuffer == nullptr);
    if (size >= 64) {
        // A block of exactly 64 bytes, so a read past it is seen.
        char* block = new char[64];
        std::memcpy(block, data, 64);
        char* text = uploader.decryptAES(block);
        check(std::strlen(text) <= 64);
        delete[] text;
        delete[] block;
    }
    getErrBuf(2)->reset();
    return 0;
}
