// The built-in values of the credential file and the stored passwords, for
// every program that writes or reads them. Each secret here is only the
// default of a setting (sec_Settings.h); an installation may replace it.
//
// Upload credentials file: records of a 64-byte user block and a 64-byte
// password block, each AES-256-CBC encrypted on its own from the IV below
// (no padding; the text is zero-filled to 64 bytes). The key is the first
// 32 bytes of the key text, zero-filled.
//   IV (hex): 4b 1e 93 07 d2 6a f5 38 81 c4 2f 9d 50 eb 16 7c
//
// Stored passwords: the passphrase below is the key material of every form;
// the PBKDF2 forms (AES-128 and AES-256) use the one-byte salt 0xa7.
#pragma once

#include <cstddef>
#include <cstdint>

// The credential file key used when UploadCredFileKey is empty.
constexpr char c_sDefaultCredFileKey[] = "FernQuiltOrbWavy";

// The credential file IV, one byte each; it is assembled where it is used,
// never stored whole.
constexpr uint8_t c_credFileIv0 = 0x4b, c_credFileIv1 = 0x1e, c_credFileIv2 = 0x93,
                  c_credFileIv3 = 0x07, c_credFileIv4 = 0xd2, c_credFileIv5 = 0x6a,
                  c_credFileIv6 = 0xf5, c_credFileIv7 = 0x38, c_credFileIv8 = 0x81,
                  c_credFileIv9 = 0xc4, c_credFileIv10 = 0x2f, c_credFileIv11 = 0x9d,
                  c_credFileIv12 = 0x50, c_credFileIv13 = 0xeb, c_credFileIv14 = 0x16,
                  c_credFileIv15 = 0x7c;
constexpr size_t c_credFileIvSize = 16;

// Writes the credential file IV into iv (16 bytes).
inline void sec_CredFileIv(uint8_t* iv) {
    const uint8_t bytes[c_credFileIvSize] = {
        c_credFileIv0,  c_credFileIv1,  c_credFileIv2,  c_credFileIv3,
        c_credFileIv4,  c_credFileIv5,  c_credFileIv6,  c_credFileIv7,
        c_credFileIv8,  c_credFileIv9,  c_credFileIv10, c_credFileIv11,
        c_credFileIv12, c_credFileIv13, c_credFileIv14, c_credFileIv15};
    for (size_t i = 0; i < c_credFileIvSize; ++i) {
        iv[i] = bytes[i];
    }
}

// The passphrase of the stored passwords (41 characters).
constexpr char c_sDefaultPassphrase[] = "Harbor Lantern/Copper Kettle Registry Wax";

// The salt of both PBKDF2 derivations.
constexpr uint8_t c_defaultPbkdf2Salt = 0xa7;
