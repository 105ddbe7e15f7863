#include "seclib/sec_CredentialFileC.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/string/api/Sys8C.h"
#include "seclib/aes.h"
#include "seclib/sec_Defaults.h"
#include "seclib/sec_SecretSettingC.h"
#include "seclib/sec_Settings.h"
#include "seclib/sec_Trace.h"
#include "seclib/sec_Wipe.h"

namespace {

// Reads up to size bytes; the count read (short only at end of file), or
// -1 with errno set.
ssize_t readBlock(int fd, char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Why the open file may not be used; 0 when it may.
int refusal(int fd) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) {
        g_secTrcKey("Credentials file refused: not a regular file", ArgListC());
        return EINVAL;
    }
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) {
        g_secTrcKey("Credentials file refused: owned by user %u",
                    ArgListC(static_cast<unsigned int>(info.st_uid)));
        return EACCES;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        g_secTrcKey("Credentials file refused: writable by group or others", ArgListC());
        return EACCES;
    }
    return 0;
}

// Appends the text to list and wipes and frees it.
void take(char* text, StringArrayC& list) {
    if (text == nullptr) {
        list.add(StringC());
        return;
    }
    const size_t size = std::strlen(text);
    list.add(StringC(text, size, StringC::CC_SYS8));
    sec_ReleaseText(text, size + 1);
}

}  // namespace

char* sec_CredentialFileC::DecryptBlock(const char* block, const char* keyText) {
    uint8_t key[c_keySize] = {0};
    uint8_t input[c_blockSize] = {0};
    uint8_t output[c_blockSize] = {0};
    uint8_t iv[c_credFileIvSize];
    sec_CredFileIv(iv);
    std::memcpy(input, block, c_blockSize);
    for (size_t i = 0; keyText != nullptr && i < c_keySize && keyText[i] != '\0'; ++i) {
        key[i] = static_cast<uint8_t>(keyText[i]);
    }
    AES_CBC_decrypt_buffer(output, input, c_blockSize, key, iv);
    AES_clear_state();
    const void* nul = std::memchr(output, 0, c_blockSize);
    const size_t size = nul != nullptr ? static_cast<const uint8_t*>(nul) - output : c_blockSize;
    char* text = new char[size + 1];
    std::memcpy(text, output, size);
    text[size] = '\0';
    sec_Wipe(key, sizeof key);
    sec_Wipe(input, sizeof input);
    sec_Wipe(output, sizeof output);
    return text;
}

sec_CredentialFileC::StatusE sec_CredentialFileC::Read(const char* path,
                                                       const BlockDecryptT& decrypt,
                                                       StringArrayC& users,
                                                       StringArrayC& passwords, int& osError) {
    osError = 0;
    // O_NONBLOCK: a FIFO put in the file's place must not hang the open.
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        osError = errno;
        return OpenFailed;
    }
    osError = refusal(fd);
    if (osError != 0) {
        ::close(fd);
        return Refused;
    }
    StatusE status = NoRecord;
    char user[c_blockSize];
    char password[c_blockSize];
    for (;;) {
        std::memset(user, 0, sizeof user);
        std::memset(password, 0, sizeof password);
        const ssize_t u = readBlock(fd, user, sizeof user);
        const ssize_t p = u == static_cast<ssize_t>(c_blockSize)
                              ? readBlock(fd, password, sizeof password)
                              : 0;
        if (u < 0 || p < 0) {
            osError = errno;
            status = ReadFailed;
            break;
        }
        if (p != static_cast<ssize_t>(c_blockSize)) {
            break;
        }
        take(decrypt(user), users);
        take(decrypt(password), passwords);
        status = ReadOk;
    }
    sec_Wipe(user, sizeof user);
    sec_Wipe(password, sizeof password);
    ::close(fd);
    return status;
}

char* sec_CredentialFileC::KeyText(const StringC& configured, size_t& size) {
    if (configured.isEmpty()) {
        char* text = sec_CredFileDefaultKey().Copy(size);
        size += 1;
        return text;
    }
    const Sys8C bytes(configured);
    size = bytes.bytes() + 1;
    char* text = new char[size]();
    std::memcpy(text, bytes.value(), bytes.bytes());
    return text;
}
