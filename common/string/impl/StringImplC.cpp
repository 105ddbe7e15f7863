// StringImplC: construction, the buffer, positions and encoded output.
#include "common/string/impl/StringImplC.h"

#include <cstdlib>
#include <cstring>

#include "common/cmnlib/OpaqueFunction.h"
#include "common/cmnlib/assert.h"
#include "common/i18n/TextDecoderI.h"
#include "common/i18n/TextEncoderI.h"
#include "common/i18n/TextEncodingI.h"
#include "common/i18n/TextEncodingNames.h"
#include "common/string/api/StringC.h"
#include "common/string/impl/StringImplBuffer.h"
#include "common/string/impl/StringImplWalk.h"

using namespace StringWalk;

namespace {

// Inputs from this size on are decoded without measuring them first.
constexpr size_t c_onePassBytes = 64 * 1024;
// The largest inline text room (terminator included).
constexpr size_t c_inlineTextMax = 256;

// IsEncoding(name, "vutf8") without a call: every substring and every line
// read names it, mostly through the constant of another deliverable (an
// equal text at another address).
bool namesValidUtf8(const char* name) {
    return name == StringC::CC_VALID_UTF8 ||
           (name != nullptr && (name[0] | 0x20) == 'v' && (name[1] | 0x20) == 'u' &&
            (name[2] | 0x20) == 't' && (name[3] | 0x20) == 'f' && name[4] == '8' &&
            name[5] == '\0');
}

// Whether the n bytes are well-formed UTF-8 to their end (shortest forms of
// scalar values, no sequence cut short), which the UTF-8 decoder gives back
// as they are; chars receives the number of characters.
bool wellFormedUtf8(const U8BitT* p, size_t n, size_t* chars) {
    size_t count = 0;
    for (size_t pos = 0; pos < n; ++count) {
        if (p[pos] < 0x80) {
            ++pos;
            continue;
        }
        const size_t len = UTF8CharLen(p + pos, n - pos);
        if (len == 1 || len > n - pos || UTF8Len(p + pos) != len) return false;
        const UTF8T* q = p + pos;
        const UCS4T c = UTF8Get(q);
        if (UTF8Len(c) != len || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        pos += len;
    }
    *chars = count;
    return true;
}

// The encodings that give ASCII bytes back as they are.
bool keepsAscii(const TextEncodingI* encoding) {
    return encoding == TextEncodingI::ASCII() || encoding == TextEncodingI::SYS8() ||
           encoding == TextEncodingI::LATIN1() || encoding == TextEncodingI::UTF8();
}

}  // namespace

// ---- Construction -------------------------------------------------------

StringImplC::StringImplC() : data(nullptr), numChars(-1), numBytes(0), numAlloc(0), savePair(0) {
    convertFrom(nullptr, 0, StringC::CC_ASCII);
}

StringImplC::StringImplC(const U8BitT* bytes, size_t n, const char* encoding)
    : data(nullptr), numChars(-1), numBytes(0), numAlloc(0), savePair(0) {
    convertFrom(bytes, n, encoding);
}

StringImplC::StringImplC(const StringImplC& other)
    : StringImplI(),
      RefCountC(),
      data(nullptr),
      numChars(-1),
      numBytes(0),
      numAlloc(0),
      savePair(0) {
    resize(other.numBytes + 1);
    std::memcpy(data, other.data, other.numBytes + 1);
    numBytes = other.numBytes;
    setChars(other.numChars.load(std::memory_order_relaxed));
}

StringImplC::StringImplC(const StringImplI& a, const StringImplI& b)
    : data(nullptr), numChars(-1), numBytes(0), numAlloc(0), savePair(0) {
    convertFrom(nullptr, 0, StringC::CC_ASCII);
    const Utf8BytesC first(a);
    const Utf8BytesC second(b);
    resize(first.length() + second.length() + 1);
    appendBytes(first.bytes(), first.length());
    appendBytes(second.bytes(), second.length());
    setChars(static_cast<long>(a.length() + b.length()));
}

StringImplC::StringImplC(const U8BitT* bytes, size_t n, long chars, TextRoomT room)
    : data(const_cast<UTF8T*>(inlineText())),
      numChars(chars),
      numBytes(n),
      numAlloc(room.bytes),
      savePair(0) {
    if (n > 0) {
        std::memcpy(data, bytes, n);
    }
    data[n] = 0;
}

StringImplC* StringImplC::make(const U8BitT* bytes, size_t n, const char* encoding) {
    const TextRoomT room = {grownCapacity(0, n + 1)};
    if (n == 0) {
        return new (room) StringImplC(bytes, 0, 0, room);
    }
    if (bytes != nullptr && room.bytes <= c_inlineTextMax) {
        if (namesValidUtf8(encoding)) {
            return new (room) StringImplC(bytes, n, -1, room);
        }
        if (isAscii(bytes, n) &&
            (SpeltAs(encoding, StringC::CC_UTF8) || keepsAscii(GetTextEncoding(encoding)))) {
            return new (room) StringImplC(bytes, n, static_cast<long>(n), room);
        }
        size_t chars = 0;
        if (SpeltAs(encoding, StringC::CC_UTF8) && wellFormedUtf8(bytes, n, &chars)) {
            return new (room) StringImplC(bytes, n, static_cast<long>(chars), room);
        }
    }
    return new StringImplC(bytes, n, encoding);
}

CMN_OPAQUE void* StringImplC::operator new(size_t size) {
    return operator new(size, TextRoomT{1});
}

void* StringImplC::operator new(size_t size, TextRoomT room) {
    void* p = std::malloc(size + (room.bytes > 0 ? room.bytes : 1));
    if (p == nullptr) {
        Fatal(1, "Out of memory for a string body");
    }
    return p;
}

CMN_OPAQUE void StringImplC::operator delete(void* p) { std::free(p); }

CMN_OPAQUE void StringImplC::operator delete(void* p, TextRoomT) { std::free(p); }

StringImplC::~StringImplC() { freeText(data); }

void StringImplC::AddRef() { RefCountC::AddRef(); }

void StringImplC::Release() { RefCountC::Release(); }

BooleanT StringImplC::isShared() const { return GetRefCount() > 1; }

StringImplFactoryI* StringImplC::factory() { return getStringFactory(1); }

StringImplFactoryI* StringImplC::getFactory() const { return factory(); }

BooleanT StringImplC::isEmpty() const { return numBytes == 0; }

// ---- Encoding names -----------------------------------------------------

BooleanT StringImplC::IsEncoding(const char* given, const char* known) {
    return SpeltAs(given, known) || TextEncodingNameMatches(given, known);
}

// Nearly every caller names an encoding as a constant of StringC spells it.
TextEncodingI* StringImplC::GetTextEncoding(const char* name) {
    if (SpeltAs(name, StringC::CC_UTF8)) return TextEncodingI::UTF8();
    if (SpeltAs(name, StringC::CC_ASCII)) return TextEncodingI::ASCII();
    if (SpeltAs(name, StringC::CC_SYS8)) return TextEncodingI::SYS8();
    return TextEncodingForName(name);
}

// ---- The buffer ---------------------------------------------------------

bool StringImplC::isPrivate() const {
    if (isShared()) {
        CMN_ASSERT(!isShared());
        return false;
    }
    return true;
}

void StringImplC::reset() {
    freeText(data);
    data = nullptr;
    setChars(-1);
    numBytes = 0;
    numAlloc = 0;
    clearPos();
}

void StringImplC::resize(size_t minimum) {
    CMN_ASSERT(numBytes < minimum);
    if (numAlloc >= minimum) {
        return;
    }
    const size_t capacity = grownCapacity(data != nullptr ? numAlloc : 0, minimum);
    if (data == inlineText()) {
        UTF8T* own = reallocText(nullptr, capacity);
        std::memcpy(own, data, numAlloc);
        data = own;
    } else {
        data = reallocText(data, capacity);
    }
    numAlloc = capacity;
}

// Text that is pure ASCII reads the same in every 8-bit encoding, so it is
// copied as it is and counted at once.
bool StringImplC::fillAscii8(const U8BitT* bytes, size_t n, const TextEncodingI* encoding) {
    if (!keepsAscii(encoding) || !isAscii(bytes, n)) {
        return false;
    }
    resize(n + 1);
    std::memcpy(data, bytes, n);
    data[n] = 0;
    numBytes = n;
    setChars(static_cast<long>(n));
    return true;
}

void StringImplC::convertFrom(const U8BitT* p_data, size_t n, const char* name) {
    if (!isPrivate()) {
        return;
    }
    reset();
    if (n > 0 && p_data == nullptr) {
        CMN_ASSERT_MSG(p_data != nullptr, "p_data != __null");
        n = 0;
    }
    TextEncodingI* encoding = nullptr;
    if (n > 0 && !namesValidUtf8(name)) {
        encoding = GetTextEncoding(name);
        if (encoding == nullptr) {
            // Should the process continue, the body holds the empty text.
            CMN_ASSERT(encoding);
            n = 0;
        }
    }
    if (n == 0) {
        resize(1);
        data[0] = 0;
        setChars(0);
        return;
    }
    if (encoding == nullptr) {  // "vutf8"
        resize(n + 1);
        std::memcpy(data, p_data, n);
        data[n] = 0;
        numBytes = n;
        return;
    }
    if (fillAscii8(p_data, n, encoding)) {
        return;
    }
    TextDecoderI* decoder = encoding->getDecoder();
    // Large input is decoded in one pass into a buffer of the bound, which
    // then shrinks to fit; small input is measured first.
    const bool onePass = n >= c_onePassBytes;
    const size_t length =
        onePass ? decoder->maxDecodedLength(n) : decoder->decodedLength(p_data, n);
    resize(length + 1);
    size_t chars = 0;
    numBytes = decoder->decodeBytes(p_data, n, data, length, &chars);
    data[numBytes] = 0;
    setChars(static_cast<long>(chars));
    delete decoder;
    if (onePass && numAlloc - numBytes > numBytes / 8) {
        numAlloc = grownCapacity(0, numBytes + 1);
        data = reallocText(data, numAlloc);
    }
}

// ---- Positions ----------------------------------------------------------

void StringImplC::savePos(size_t n, const UTF8T* ptr) const {
    // clang-format off
    CMN_ASSERT(ptr >= data && ptr <= data+numBytes);
    // clang-format on
    const size_t offset = static_cast<size_t>(ptr - data);
    if (offset > 0xFFFFFFFFu || ptr < data || ptr > end()) {
        return;
    }
    savePair.store((static_cast<U64BitT>(n) << 32) | offset, std::memory_order_relaxed);
}

size_t StringImplC::charsIn(const UTF8T* p, const UTF8T* q) const {
    const size_t first = (p == data && p < q && !isStart(*p)) ? 1 : 0;
    return startsIn(p, q) + first;
}

bool StringImplC::isBoundary(const UTF8T* p) const {
    return p == data || p == end() || isStart(*p);
}

bool StringImplC::loadPos(size_t& saveChar, size_t& saveByte) const {
    const U64BitT pair = savePair.load(std::memory_order_relaxed);
    saveChar = static_cast<size_t>(pair >> 32);
    saveByte = static_cast<size_t>(pair & 0xFFFFFFFFu);
    return saveChar > 0 && saveByte <= numBytes;
}

// Walks from the nearest of the start, the cached position and the end,
// counting a step backward as twice a step forward.
const UTF8T* StringImplC::nthChar(ssize_t n) const {
    if (n < 0) {
        CMN_ASSERT(n >= 0);
        return nullptr;
    }
    const size_t target = static_cast<size_t>(n);
    const long count = numChars.load(std::memory_order_relaxed);
    if (count >= 0 && static_cast<size_t>(count) == numBytes) {
        return target < numBytes ? data + target : end();
    }
    size_t startIndex = 0;
    const UTF8T* start = data;
    bool endKnown = count >= 0;
    size_t endIndex = endKnown ? static_cast<size_t>(count) : 0;
    const UTF8T* stop = end();
    if (endKnown && target > endIndex) {
        const size_t nchar = target - endIndex;
        CMN_ASSERT(!nchar);
        return nullptr;
    }
    size_t saveChar = 0;
    size_t saveByte = 0;
    if (loadPos(saveChar, saveByte) && (!endKnown || saveChar <= endIndex)) {
        if (target < saveChar) {
            endKnown = true;
            endIndex = saveChar;
            stop = data + saveByte;
        } else {
            startIndex = saveChar;
            start = data + saveByte;
        }
    }
    const UTF8T* p;
    if (!endKnown || (target - startIndex) < 2 * (endIndex - target)) {
        p = start;
        const size_t nchar = forward(p, end(), target - startIndex);
        if (nchar != 0) {
            CMN_ASSERT(!nchar);
            return nullptr;
        }
    } else {
        p = stop;
        for (size_t k = endIndex - target; k > 0 && p != nullptr; --k) {
            p = backup(p, data);
        }
        if (p == nullptr) {
            return nullptr;
        }
    }
    if (target > 0) {
        savePos(target, p);
    }
    return p;
}

size_t StringImplC::length() const {
    const long known = numChars.load(std::memory_order_relaxed);
    if (known >= 0) {
        return static_cast<size_t>(known);
    }
    size_t count = 0;
    const UTF8T* p = data;
    size_t saveChar = 0;
    size_t saveByte = 0;
    if (loadPos(saveChar, saveByte)) {
        count = saveChar;
        p = data + saveByte;
    }
    count += charsIn(p, end());
    setChars(static_cast<long>(count));
    return count;
}

UCS4T StringImplC::operator[](ssize_t index) const {
    if (index >= 0 && isPureAscii() && static_cast<size_t>(index) < numBytes &&
        data[index] < 0x80) {
        return data[index];
    }
    // Reading in order: the character behind the cached one.
    size_t saveChar = 0;
    size_t saveByte = 0;
    if (index > 0 && loadPos(saveChar, saveByte) && static_cast<size_t>(index) == saveChar + 1 &&
        saveByte < numBytes) {
        const UTF8T* next = data + saveByte;
        next += step(next, end());
        if (next < end()) {
            savePos(static_cast<size_t>(index), next);
            return decode(next, end());
        }
    }
    const UTF8T* p = nthChar(index);
    if (p == nullptr || p >= end()) {
        return 0;
    }
    return decode(p, end());
}

// ---- Encoded output -----------------------------------------------------

namespace {

// Widens pure ASCII text (with its terminator) into code units of size unit.
void widenAscii(const UTF8T* text, size_t n, U8BitT* out, size_t unit, bool bigEndian) {
    if (unit == 1) {
        std::memcpy(out, text, n);
        return;
    }
    std::memset(out, 0, n * unit);
    const size_t at = bigEndian ? unit - 1 : 0;
    for (size_t i = 0; i < n; ++i) {
        out[i * unit + at] = text[i];
    }
}

}  // namespace

size_t StringImplC::encodedBytes(const char* encoding) const {
    if (IsEncoding(encoding, StringC::CC_UTF8)) {
        return numBytes;
    }
    TextEncodingI* e = GetTextEncoding(encoding);
    if (e == nullptr) {
        CMN_ASSERT(e);
        return 0;
    }
    if (isAscii(data, numBytes)) {
        return numBytes * e->getCodeUnitLength();
    }
    TextEncoderI* encoder = e->getEncoder();
    const size_t n = encoder->encodedLength(data, numBytes);
    delete encoder;
    return n;
}

BooleanT StringImplC::encoded(const U8BitT** out, const char* encoding) const {
    if (IsEncoding(encoding, StringC::CC_UTF8)) {
        *out = data;
        return true;
    }
    TextEncodingI* e = GetTextEncoding(encoding);
    if (e == nullptr) {
        CMN_ASSERT(e);
        *out = nullptr;
        return false;
    }
    const size_t unit = e->getCodeUnitLength();
    if (isAscii(data, numBytes)) {
        U8BitT* array = new U8BitT[(numBytes + 1) * unit];
        widenAscii(data, numBytes + 1, array, unit, e == TextEncodingI::UTF16BE());
        *out = array;
        return true;
    }
    TextEncoderI* encoder = e->getEncoder();
    const size_t size = encoder->encodedLength(data, numBytes + 1);
    U8BitT* array = new U8BitT[size > 0 ? size : 1];
    bool lost = false;
    encoder->encode(data, numBytes + 1, array, size, &lost);
    delete encoder;
    *out = array;
    return !lost;
}

void StringImplC::encodedRelease(const U8BitT* p, const char* encoding) const {
    if (!IsEncoding(encoding, StringC::CC_UTF8)) {
        delete[] p;
    }
}

// A buffer too short for the whole terminated text gets the empty text and
// the result false, so a cut text is never taken for the real one.
BooleanT StringImplC::encodeInto(U8BitT* buffer, size_t& length, const char* encoding) const {
    const bool utf8 = IsEncoding(encoding, StringC::CC_UTF8);
    TextEncodingI* e = utf8 ? TextEncodingI::UTF8() : GetTextEncoding(encoding);
    if (e == nullptr) {
        CMN_ASSERT(e);
        length = 0;
        return false;
    }
    const size_t unit = e->getCodeUnitLength();
    const bool ascii = utf8 || isAscii(data, numBytes);
    TextEncoderI* encoder = ascii ? nullptr : e->getEncoder();
    const size_t size = ascii ? (numBytes + 1) * unit : encoder->encodedLength(data, numBytes + 1);
    CMN_ASSERT(numBytes > 0 || size == unit);
    bool lost = false;
    const bool fits = length >= size;
    if (!fits) {
        if (length >= unit) {
            std::memset(buffer, 0, unit);
        }
    } else if (utf8) {
        std::memcpy(buffer, data, size);
    } else if (ascii) {
        widenAscii(data, numBytes + 1, buffer, unit, e == TextEncodingI::UTF16BE());
    } else {
        encoder->encode(data, numBytes + 1, buffer, size, &lost);
    }
    delete encoder;
    length = size >= unit ? size - unit : 0;
    return fits && !lost;
}
