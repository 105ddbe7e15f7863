// The StringC handle: construction, comparison, hashing, encoded bytes and
// copy on write. Compiled into every deliverable; bodies come from the
// factory of libtqmcmn.
#include "common/string/api/StringC.h"

#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/containr/HashTableC.h"
#include "common/i18n/Unicode.h"
#include "common/string/impl/StringImplBuffer.h"
#include "common/string/impl/StringImplWalk.h"

const char* const StringC::CC_ASCII = "ascii";
const char* const StringC::CC_SYS8 = "system-8";
const char* const StringC::CC_LATIN1 = "iso-8859-1";
const char* const StringC::CC_UTF8 = "utf8";
const char* const StringC::CC_VALID_UTF8 = "vutf8";
const char* const StringC::CC_UTF16 = "utf16";
const char* const StringC::CC_UTF16BE = "utf16be";
const char* const StringC::CC_UTF16LE = "utf16le";
const char* const StringC::CC_WCHART = "wchar_t";

namespace {

// The shared empty body of this deliverable, fetched once; its references
// are not counted and it is never freed.
StringImplI* emptyBody() {
    static StringImplI* const s_empty =
        getStringFactory(1)->CreateShared(nullptr, 0, StringC::CC_ASCII);
    return s_empty;
}

}  // namespace

// ---- Construction -------------------------------------------------------

StringC::StringC() : str(emptyBody()) {}

StringC::StringC(const char* s, const char* encoding, StringImplFactoryI* factory)
    : str(use(factory)->Create(reinterpret_cast<const U8BitT*>(s), encoding)) {}

StringC::StringC(const U8BitT* s, const char* encoding, StringImplFactoryI* factory)
    : str(use(factory)->Create(s, encoding)) {}

StringC::StringC(const char* s, size_t n, const char* encoding, StringImplFactoryI* factory)
    : str(use(factory)->CreateShared(reinterpret_cast<const U8BitT*>(s), n, encoding)) {}

StringC::StringC(const U8BitT* s, size_t n, const char* encoding, StringImplFactoryI* factory)
    : str(use(factory)->CreateShared(s, n, encoding)) {}

StringC::StringC(UCS4T c, StringImplFactoryI* factory) : str(use(factory)->Create(c)) {}

StringC::StringC(const UTF16T* s, StringImplFactoryI* factory) : str(use(factory)->Create(s)) {}

StringC::StringC(const wchar_t* s, StringImplFactoryI* factory) : str(use(factory)->Create(s)) {}

StringC::StringC(const wchar_t* s, size_t count, StringImplFactoryI* factory)
    : str(use(factory)->Create(s, count)) {}

StringC::StringC(const StringC& a, const StringC& b, StringImplFactoryI* factory)
    : str(use(factory)->Create(*a.str, *b.str)) {}

// ---- Queries ------------------------------------------------------------

BooleanT StringC::equalCI(const StringC& s) const {
    return length() == s.length() && collate(s) == 0;
}

// Equal UTF-8 texts have equal byte counts, and equal bytes mean equal
// lengths, so the byte count is the cheap first test.
bool StringC::operator==(const StringC& s) const {
    if (str.obj() == s.str.obj()) {
        return true;
    }
    return utf8Bytes() == s.utf8Bytes() && compare(s) == 0;
}

// A prefix or suffix of characters is a prefix or suffix of the UTF-8 bytes.
BooleanT StringC::startsWith(const StringC& s) const {
    const Utf8BytesC mine(*str);
    const Utf8BytesC other(*s.str);
    return other.length() > 0 && other.length() <= mine.length() &&
           std::memcmp(mine.bytes(), other.bytes(), other.length()) == 0;
}

BooleanT StringC::endsWith(const StringC& s) const {
    const Utf8BytesC mine(*str);
    const Utf8BytesC other(*s.str);
    return other.length() > 0 && other.length() <= mine.length() &&
           std::memcmp(mine.bytes() + mine.length() - other.length(), other.bytes(),
                       other.length()) == 0;
}

U32BitT StringC::hashCode() const {
    const Utf8BytesC view(*str);
    return HashTableC::hashBlock(reinterpret_cast<const char*>(view.bytes()), view.length());
}

// Jenkins's one-at-a-time hash over the lower-cased characters. Every ASCII
// byte is folded with OR 0x20, letters or not.
U32BitT StringC::hashCodeCI() const {
    const Utf8BytesC view(*str);
    const UTF8T* p = view.bytes();
    const UTF8T* end = p + view.length();
    U32BitT h = 0;
    while (p < end) {
        const UCS4T c = *p < 0x80 ? (*p++ | 0x20u) : UCS4ToLower(StringWalk::decode(p, end));
        h += c;
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

// ---- Bytes in an encoding -----------------------------------------------

namespace {

const U8BitT* encodedIn(const StringImplI& body, const char* encoding) {
    const U8BitT* p = nullptr;
    body.encoded(&p, encoding);
    return p;
}

}  // namespace

const char* StringC::latin1() const {
    return reinterpret_cast<const char*>(encodedIn(*str, CC_LATIN1));
}
const char* StringC::sys8() const {
    return reinterpret_cast<const char*>(encodedIn(*str, CC_SYS8));
}
const UTF8T* StringC::utf8() const { return encodedIn(*str, CC_UTF8); }
const UTF16T* StringC::utf16() const {
    return reinterpret_cast<const UTF16T*>(encodedIn(*str, CC_UTF16));
}
const wchar_t* StringC::wchart() const {
    return reinterpret_cast<const wchar_t*>(encodedIn(*str, CC_WCHART));
}

void StringC::latin1Release(const char* p) const {
    str->encodedRelease(reinterpret_cast<const U8BitT*>(p), CC_LATIN1);
}
void StringC::sys8Release(const char* p) const {
    str->encodedRelease(reinterpret_cast<const U8BitT*>(p), CC_SYS8);
}
void StringC::utf8Release(const UTF8T* p) const { str->encodedRelease(p, CC_UTF8); }
void StringC::utf16Release(const UTF16T* p) const {
    str->encodedRelease(reinterpret_cast<const U8BitT*>(p), CC_UTF16);
}
void StringC::wchartRelease(const wchar_t* p) const {
    str->encodedRelease(reinterpret_cast<const U8BitT*>(p), CC_WCHART);
}

// ---- Changes ------------------------------------------------------------

void StringC::Unshare() {
    if (!str->isShared()) {
        return;
    }
    const RefM<StringImplI> old(str);
    const U8BitT* bytes = nullptr;
    old->encoded(&bytes, CC_UTF8);
    const size_t n = old->encodedBytes(CC_UTF8);
    str = old->getFactory()->Create(bytes, n, CC_VALID_UTF8);
    old->encodedRelease(bytes, CC_UTF8);
    CMN_ASSERT(!str->isShared());
}

StringC& StringC::operator+=(const StringC& s) {
    if (isEmpty()) {
        str = s.str;
    } else if (s.isEmpty()) {
        // nothing to add
    } else if (str->isShared()) {
        str = str->getFactory()->Create(*str, *s.str);
    } else {
        *str += *s.str;
    }
    return *this;
}

StringC& StringC::operator+=(UCS4T c) {
    Unshare();
    *str += c;
    return *this;
}

void StringC::insert(size_t pos, const StringC& addend) {
    if (addend.isEmpty()) {
        return;
    }
    // Keeps the addend's body alive should it be this handle's own.
    const StringC keep(addend);
    Unshare();
    str->insert(pos, *keep.str);
}

void StringC::remove(size_t at, ssize_t len) {
    if (len == 0) {
        return;
    }
    Unshare();
    str->remove(at, len);
}

void StringC::toLower() {
    Unshare();
    str->toLower();
}

void StringC::toUpper() {
    Unshare();
    str->toUpper();
}

StringC StringC::operator+(const StringC& s) const {
    return StringC(*str->getFactory()->Create(*str, *s.str));
}

StringC StringC::operator+(UCS4T c) const {
    StringC result(*this);
    result += c;
    return result;
}

StringC StringC::asLower() const {
    StringC result(*this);
    result.toLower();
    return result;
}

StringC StringC::asUpper() const {
    StringC result(*this);
    result.toUpper();
    return result;
}

StringC StringC::substr(size_t at, ssize_t len) const {
    StringImplI* body = str->substr(at, len);
    return body != nullptr ? StringC(*body) : StringC();
}

StringC StringC::tail(size_t n) const {
    const size_t count = length();
    if (n > count) {
        n = count;
    }
    return substr(count - n, static_cast<ssize_t>(n));
}
