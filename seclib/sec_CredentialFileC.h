// sec_CredentialFileC: the upload credentials file, read by the upload
// engine and by the tracker's curl upload. Records of 128 bytes with no
// header: a 64-byte user block, then a 64-byte password block, each the
// AES-256-CBC encryption of its text zero-filled to 64 bytes, chained from
// the fixed IV of sec_Defaults.h. Bytes after the last whole record are
// ignored.
#pragma once

#include <cstddef>
#include <functional>

#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"

class sec_CredentialFileC {
public:
    static constexpr size_t c_blockSize = 64;
    static constexpr size_t c_recordSize = 2 * c_blockSize;
    static constexpr size_t c_keySize = 32;

    // The text of one 64-byte block: the bytes before the first zero byte
    // (all 64 when there is none), NUL-terminated, in a new[] array owned by
    // the caller. The AES key is the first 32 bytes of keyText, zero-filled.
    // Every scratch copy, and the cipher's key schedule, is wiped.
    static char* DecryptBlock(const char* block, const char* keyText);

    // The key text of the file: configured (UploadCredFileKey, references
    // expanded) in the system 8-bit encoding when it is not empty, else the
    // default key setting; a new[] array of size bytes, NUL-terminated, that
    // the caller releases with sec_ReleaseText(text, size).
    static char* KeyText(const StringC& configured, size_t& size);

    enum StatusE {
        ReadOk,      // one record at least
        OpenFailed,  // osError: why open failed (ELOOP for a symbolic link)
        Refused,     // not a regular file (osError EINVAL), or owned by
                     // another user than root and us, or writable by group
                     // or others (EACCES)
        ReadFailed,  // osError: why a read failed
        NoRecord     // no whole record
    };

    // Gives a block's text as a new[] array (as DecryptBlock), or null.
    typedef std::function<char*(char* block)> BlockDecryptT;

    // Appends the texts of every whole record, in file order, to users and
    // passwords (system 8-bit encoding). A short block ends the reading.
    // The file is opened without following a link and close-on-exec; the
    // decrypted arrays and the read buffers are wiped before they are freed.
    static StatusE Read(const char* path, const BlockDecryptT& decrypt, StringArrayC& users,
                        StringArrayC& passwords, int& osError);
};
