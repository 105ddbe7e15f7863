#include "enclib/SXStoredPasswordC.h"

#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"
#include "common/error/api/ResultCodes.h"
#include "common/string/api/Sys8C.h"
#include "enclib/SXEncryptionC.h"
#include "seclib/sec_DataStreamC.h"
#include "seclib/sec_Errors.h"
#include "seclib/sec_KeyGeneratorC.h"
#include "seclib/sec_PwdEncryptionC.h"

namespace {

const size_t c_markerSize = 3;

bool isBase64Letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// C0 controls, DEL and the C1 controls.
bool isControl(unsigned long c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The length of the well-formed UTF-8 character at p (before end), or 0;
// c receives its value.
size_t utf8Character(const unsigned char* p, const unsigned char* end, unsigned long& c) {
    size_t n;
    unsigned long least;
    if (p[0] < 0x80) {
        c = p[0];
        return 1;
    } else if (p[0] >= 0xC2 && p[0] < 0xE0) {
        n = 2, c = p[0] & 0x1Fu, least = 0x80;
    } else if (p[0] >= 0xE0 && p[0] < 0xF0) {
        n = 3, c = p[0] & 0x0Fu, least = 0x800;
    } else if (p[0] >= 0xF0 && p[0] < 0xF5) {
        n = 4, c = p[0] & 0x07u, least = 0x10000;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - p) < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[i] & 0x3Fu);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

// Whether the n bytes are UTF-8 text without a control character.
bool isUtf8Text(const unsigned char* bytes, size_t n) {
    const unsigned char* const end = bytes + n;
    for (const unsigned char* p = bytes; p < end;) {
        unsigned long c = 0;
        const size_t length = utf8Character(p, end, c);
        if (length == 0 || isControl(c)) return false;
        p += length;
    }
    return true;
}

bool isLatin1Text(const unsigned char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (isControl(bytes[i])) return false;
    }
    return true;
}

ErrorT notStored(StringC* p_Plain) {
    *p_Plain = StringC();
    return Error(c_errSecDecrypt, c_textSecDecrypt);
}

}  // namespace

bool SXStoredPasswordC::IsStrictBase64(const char* text, size_t n) {
    if (n == 0 || n % 4 != 0) return false;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t letters = n;
    if (bytes[n - 1] == '=') letters = bytes[n - 2] == '=' ? n - 2 : n - 1;
    for (size_t i = 0; i < letters; ++i) {
        if (!isBase64Letter(bytes[i])) return false;
    }
    return true;
}

bool SXStoredPasswordC::PlainText(const unsigned char* bytes, size_t n, bool latin1, StringC& text) {
    size_t length = n;
    while (length > 0 && bytes[length - 1] == 0) --length;
    // A stored password ends with its terminating zero byte.
    if (length == n || length == 0) return false;
    if (std::memchr(bytes, 0, length) != nullptr) return false;
    const char* chars = reinterpret_cast<const char*>(bytes);
    if (isUtf8Text(bytes, length)) {
        text = StringC(chars, length, StringC::CC_UTF8);
        return true;
    }
    if (latin1 && isLatin1Text(bytes, length)) {
        text = StringC(chars, length, StringC::CC_LATIN1);
        return true;
    }
    return false;
}

ErrorT SXStoredPasswordC::Decrypt(const StringC& text, StringC* plain) {
    if (plain == nullptr) {
        CMN_ASSERT(plain);
        return c_errNoOutPointer;
    }
    if (text.isEmpty()) {
        *plain = text;
        return 0;
    }
    const Sys8C stored(text);
    const char* chars = stored.value();
    const size_t size = std::strlen(chars);
    const bool marked = size > 2 && chars[0] == '!';
    const size_t skip = marked ? c_markerSize : 0;
    if (!IsStrictBase64(chars + skip, size - skip)) return notStored(plain);

    sec_DataStreamC data(chars);
    sec_PwdEncryptionC cipher(new sec_FunctionKeyGenC(&SXEncryptionC::GetConfigFileHeader), AlgDES);
    sec_DataStreamC* bytes = cipher.Decrypt(&data);
    if (bytes == nullptr) return notStored(plain);
    StringC password;
    // The unmarked form was written in Latin-1; its UTF-8 reading is tried
    // first, since a Latin-1 text of letters beyond ASCII is seldom UTF-8.
    const bool readable = PlainText(bytes->GetData(), bytes->GetSize(), !marked, password);
    delete bytes;
    if (!readable) return notStored(plain);
    *plain = password;
    return 0;
}
