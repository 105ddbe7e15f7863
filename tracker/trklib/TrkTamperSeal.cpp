/*
 * Seals a file by copying its bytes to a new file, digesting them on the way, and adding the
 * encrypted digest as a trailing comment. The three public functions differ only in how the source
 * is opened, which path is replaced and whether the new file's identity is reported; appendSeal
 * does the work for them. The target's name changes hands only at the final commit, so a failure
 * before it leaves the old file in place.
 */
#include "tracker/trklib/TrkTamperSeal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/cmnlib/MD5.h"
#include "common/cmnlib/ReplaceFile.h"
#include "common/error/api/ResultCodes.h"
#include "seclib/plusaes.h"
#include "tracker/trklib/MD5CPP.h"

namespace {

const char c_hexDigits[] = "0123456789abcdef";

// Copies every byte of p_In to p_Out, adding them to p_Digest.
bool copyDigesting(int p_In, int p_Out, MD5& p_Digest) {
    // Digest and copy are fed from the same buffer in one pass, so the seal matches the bytes
    // written even if the source changes meanwhile.
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(p_In, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        p_Digest.Update(reinterpret_cast<const unsigned char*>(chunk.data()), static_cast<unsigned long>(got));
        if (!ReplaceFileWriteAll(p_Out, chunk.data(), static_cast<size_t>(got))) return false;
    }
}

}  // namespace

std::string TrkTamperSealText(const char* digest, const std::string& keyText) {
    // The first 32 bytes of the text md5 returns are used directly as the key, which makes it 256
    // bits long.
    const std::string key = md5(keyText);
    const unsigned long size = static_cast<unsigned long>(std::strlen(digest));
    // Padding is used only for a length that is no multiple of the 16-byte block. A 32-character
    // digest stays at 32 bytes and gives 64 characters; padded, it would grow to 48 bytes and 96
    // characters.
    const bool pads = size % 16 != 0;
    const unsigned long outSize = pads ? plusaes::get_padded_encrypted_size(size) : size;
    std::string cipher(outSize, '\0');
    plusaes::encrypt_ecb(reinterpret_cast<const unsigned char*>(digest), size,
                         reinterpret_cast<const unsigned char*>(key.data()), 32,
                         reinterpret_cast<unsigned char*>(&cipher[0]), outSize, pads);
    std::string text;
    text.reserve(2 * cipher.size());
    // The byte must be unsigned for the shift to give an index from 0 to 15: 0xA7 becomes "a7".
    for (unsigned char byte : cipher) {
        text += c_hexDigits[byte >> 4];
        text += c_hexDigits[byte & 0x0F];
    }
    return text;
}

namespace {

// Appends the seal of what p_In (open, closed here) holds to the file at
// path through a new file renamed over it; p_Written, when given, becomes
// the new file's identity.
ErrorT appendSeal(int in, const char* path, const std::string& keyText, TrkFileIdT* p_Written) {
    struct stat st;
    if (in < 0 || ::fstat(in, &st) != 0) {
        if (in >= 0) ::close(in);
        return c_errFailure;
    }
    std::string temp;
    const int out = ReplaceFileOpen(path, temp);
    if (out < 0) {
        ::close(in);
        return c_errFailure;
    }
    MD5 digest;
    digest.Initial();
    bool written = copyDigesting(in, out, digest);
    ::close(in);
    struct stat made;
    if (written) {
        // The digest is closed before the seal is written, so the seal does not cover itself.
        digest.Final();
        char hex[33];
        digest.Hex(hex);
        const std::string seal = "<!--" + TrkTamperSealText(hex, keyText) + "-->";
        written = ReplaceFileWriteAll(out, seal.data(), seal.size()) && ::fstat(out, &made) == 0;
    }
    if (!written) {
        ::close(out);
        ::unlink(temp.c_str());
        return c_errFailure;
    }
    if (ReplaceFileCommit(out, temp, path, ReplaceFileKeptMode(st.st_mode)) != 0) return c_errFailure;
    // Taken through the descriptor before the rename, so it describes the file written here and
    // not whatever the path leads to later. It is stored only after the commit succeeded.
    if (p_Written != nullptr) *p_Written = TrkFileIdT::Of(made);
    return 0;
}

}  // namespace

ErrorT TrkAppendTamperSeal(const char* path, const std::string& keyText) {
    return appendSeal(ReplaceFileOpenSource(path), path, keyText, nullptr);
}

ErrorT TrkAppendTamperSeal(const char* path, const std::string& keyText, TrkFileIdT& p_Written) {
    return appendSeal(TrkOpenWritten(path, p_Written), path, keyText, &p_Written);
}

ErrorT TrkWriteSealedCopy(const char* p_Source, const char* p_Target, const std::string& keyText,
                          TrkFileIdT& p_Written) {
    return appendSeal(ReplaceFileOpenSource(p_Source), p_Target, keyText, &p_Written);
}
