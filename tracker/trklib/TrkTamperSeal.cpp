#include "tracker/trklib/TrkTamperSeal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/cmnlib/MD5.h"
#include "common/error/api/ResultCodes.h"
#include "seclib/plusaes.h"
#include "tracker/trklib/MD5CPP.h"

namespace {

const char c_hexDigits[] = "0123456789abcdef";

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string TrkTamperSealText(const char* digest, const std::string& keyText) {
    const std::string key = md5(keyText);
    const unsigned long size = static_cast<unsigned long>(std::strlen(digest));
    const bool pads = size % 16 != 0;
    const unsigned long outSize = pads ? plusaes::get_padded_encrypted_size(size) : size;
    std::string cipher(outSize, '\0');
    plusaes::encrypt_ecb(reinterpret_cast<const unsigned char*>(digest), size,
                         reinterpret_cast<const unsigned char*>(key.data()), 32,
                         reinterpret_cast<unsigned char*>(&cipher[0]), outSize, pads);
    std::string text;
    text.reserve(2 * cipher.size());
    for (unsigned char byte : cipher) {
        text += c_hexDigits[byte >> 4];
        text += c_hexDigits[byte & 0x0F];
    }
    return text;
}

ErrorT TrkAppendTamperSeal(const char* path, const std::string& keyText) {
    char digest[33];
    if (MD5::HexMD5(path, digest) != MD5_SUCCESS) return c_errFailure;
    const std::string seal = "<!--" + TrkTamperSealText(digest, keyText) + "-->";
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return c_errFailure;
    struct stat before;
    if (::fstat(fd, &before) != 0) {
        ::close(fd);
        return c_errFailure;
    }
    bool written = writeAll(fd, seal) && ::fsync(fd) == 0;
    if (!written) (void)::ftruncate(fd, before.st_size);
    if (::close(fd) != 0) written = false;
    return written ? 0 : c_errFailure;
}
