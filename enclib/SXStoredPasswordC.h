// SXStoredPasswordC: the Password attribute of a server location read as
// what it holds: a stored form of a password, or the password itself
// written in clear. DES checks nothing, so a clear password whose letters
// happen to be Base64 of whole blocks decrypts to other bytes; a decryption
// is taken only when the stored text and its plaintext look like a stored
// password.
#pragma once

#include <cstddef>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class SXStoredPasswordC {
public:
    // The password that text stores, when text is strict Base64 (after a
    // marker) and its plaintext, less the zero bytes that end it, is a
    // non-empty text without control characters or zero bytes: UTF-8, or
    // for the unmarked form UTF-8 or else Latin-1. Result 0 then. Otherwise
    // plain is emptied and the result is 0xE1B00008 (recorded): text is a
    // password in clear. The empty text stays empty (result 0); 0x80000009
    // without plain.
    static ErrorT Decrypt(const StringC& text, StringC* plain);

    // Whether the n bytes at text are RFC 4648 Base64 as the stored forms
    // write it: alphabet characters only, "=" only as the final padding of
    // a length that is a non-zero multiple of 4.
    static bool IsStrictBase64(const char* text, size_t n);

    // The password held by n plaintext bytes: the bytes before the zero
    // bytes that end them (at least one), when they are a non-empty text
    // without control characters or zero bytes, UTF-8, or Latin-1 where
    // latin1 allows it. False when they are not.
    static bool PlainText(const unsigned char* bytes, size_t n, bool latin1, StringC& text);
};
