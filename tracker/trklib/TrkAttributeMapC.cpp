/*
 * Keeps an ordered list of attribute names and values packed into one block of bytes from a
 * shared, reference-counted arena. A setter turns the name into an arena index, cleans the value,
 * lets HeldT choose the shortest suitable form and hands the bytes to put, which overwrites,
 * appends or rebuilds the block. Reading goes the other way: each walks the records from the start
 * and TextT spells a value out again. A single tagged word leads to both block and arena, so a new
 * block has to be filled before replaceBlock lets the old one go.
 */
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "common/cmnlib/assert.h"
#include "common/error/api/ResultCodes.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlOutputStreamC.h"
#include "common/xmlbind/XmlUtf8View.h"
#include "tracker/trklib/TrkArenaC.h"
#include "tracker/trklib/TrkCleanText.h"
#include "tracker/trklib/TrkInventoryEntityC.h"

typedef TrkInventoryEntityC::TrkAttributeMapC MapT;

// With no attributes the word holds the arena's own address, marked c_NoBlock. The reference taken
// here is given back in the destructor.
MapT::TrkAttributeMapC(TrkArenaC* arena) : m_Word(reinterpret_cast<uintptr_t>(arena) | c_NoBlock) {
    arena->AddRef();
}

// Finds the arena in one of three ways, by the flags: the word is its address, a large block has
// the address stored just in front of it, or OfPooled derives it from a pooled block's address.
// Flags and address share the word, so the flag bits must be zero in each address stored.
TrkArenaC* MapT::Arena() const {
    const uintptr_t p = m_Word & ~c_Flags;
    if ((m_Word & c_NoBlock) != 0) return reinterpret_cast<TrkArenaC*>(p);
    if ((m_Word & c_LargeBlock) != 0) {
        return *reinterpret_cast<TrkArenaC* const*>(p - sizeof(TrkArenaC*));
    }
    return TrkArenaC::OfPooled(reinterpret_cast<const void*>(p));
}

MapT::~TrkAttributeMapC() {
    // The arena has to be found before the block is freed, because a large block carries the
    // pointer to it. Release comes last, as freeBlock still uses the arena.
    TrkArenaC* arena = Arena();
    freeBlock(arena, block(), (m_Word & c_LargeBlock) != 0);
    arena->Release();
}

namespace {

// The longest forms of a 32-bit and a 64-bit number in seven-bit groups.
constexpr size_t c_MaxNumber = 5;
constexpr size_t c_MaxLongNumber = 10;

// Writes the lowest seven bits first and sets the top bit on each byte but the last. 300 becomes
// 0xAC 0x02: 44 with the top bit set, then 2. Zero takes one byte.
size_t putNumber(char* out, uint64_t n) {
    size_t i = 0;
    for (; n >= 0x80; n >>= 7) out[i++] = static_cast<char>((n & 0x7F) | 0x80);
    out[i++] = static_cast<char>(n);
    return i;
}

// Reads what putNumber wrote and moves at past it. No length is checked: the end is the first byte
// without its top bit, so p + at must be the start of a complete number. 0xAC 0x02 gives 44 + (2
// << 7) = 300.
uint64_t getLongNumber(const char* p, size_t& at) {
    uint64_t n = 0;
    for (unsigned shift = 0;; shift += 7) {
        const unsigned char c = static_cast<unsigned char>(p[at++]);
        n |= static_cast<uint64_t>(c & 0x7F) << shift;
        if ((c & 0x80) == 0) return n;
    }
}

uint32_t getNumber(const char* p, size_t& at) { return static_cast<uint32_t>(getLongNumber(p, at)); }

// Decimal numbers of up to this many digits (without leading zeros) are
// held as their value.
constexpr size_t c_MaxDecimal = 19;

// The number n decimal digits spell into value, or false when they are not
// such a number.
bool readDecimal(const char* p, size_t n, uint64_t* value) {
    // A leading zero is refused because the value alone could not bring it back: "007" would be
    // read as "7". The lone "0" is accepted. Nineteen digits reach at most 9999999999999999999,
    // which fits 64 bits, while twenty might not.
    if (n == 0 || n > c_MaxDecimal || (n > 1 && p[0] == '0')) return false;
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + static_cast<uint64_t>(p[i] - '0');
    }
    *value = v;
    return true;
}

// Values of this many lower-case hexadecimal digits are held as bytes.
constexpr size_t c_MinDigits = 32;
constexpr size_t c_MaxDigits = 128;
const char c_HexDigits[] = "0123456789abcdef";

// Upper-case digits count as no digits, since spelling the bytes out again gives lower case and
// the text would come back changed.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The n digits as n / 2 bytes into out, or false when they are not such.
bool packDigits(const char* p, size_t n, char* out) {
    // An odd count would leave half a byte over. The upper bound keeps the result within 64 bytes,
    // which the buffers of HeldT and TextT rely on.
    if (n < c_MinDigits || n > c_MaxDigits || n % 2 != 0) return false;
    for (size_t i = 0; i < n; i += 2) {
        const int high = digitValue(p[i]);
        const int low = digitValue(p[i + 1]);
        if (high < 0 || low < 0) return false;
        // Two digits make one byte: "a7" gives 10 << 4 | 7, which is 167. When a later digit is
        // refused, the bytes already written to out mean nothing.
        out[i / 2] = static_cast<char>(high << 4 | low);
    }
    return true;
}

// The head of an attribute's record into record (2 * c_MaxNumber bytes):
// the name's index, then the value's length times four plus its form.
size_t putRecordHead(char* record, uint32_t name, size_t n, uint8_t form) {
    // The limit keeps n << 2 | form within 32 bits, so that it takes at most c_MaxNumber bytes and
    // survives the cast. A 4-byte value of form 1 is written as 17, and each splits that into 17
    // >> 2 = 4 and 17 & 3 = 1.
    if (n > UINT32_MAX / 8) throw std::bad_alloc();
    const size_t nameBytes = putNumber(record, name);
    return nameBytes + putNumber(record + nameBytes, static_cast<uint32_t>(n << 2 | form));
}

// Points value and n at the cleaned text (kept in buffer) when cleaning
// changes it. Tabs and line breaks stay: a file's name keeps them.
void cleanValue(const char*& value, size_t& n, std::string& buffer) {
    if (TrkCleanBytes(reinterpret_cast<const unsigned char*>(value), n, buffer, true)) {
        value = buffer.data();
        n = buffer.size();
    }
}

}  // namespace

const char* MapT::body(size_t* used) const {
    const char* held = block();
    size_t at = 0;
    *used = held != nullptr ? getNumber(held, at) : 0;
    return held + at;
}

// Values with a slash at least this far in have their leading part kept once.
constexpr size_t c_MinPrefix = 8;

// A value's UTF-8 text: the bytes held, the digits they spell, or the
// prefix and the rest.
class MapT::TextT {
public:
    // Plain text is not copied: m_Data points straight into the map's block. The text is therefore
    // good only while this object lives and the block is neither changed nor freed.
    TextT(const TrkArenaC& arena, const AttrT& a) : m_Data(a.m_Value), m_Size(a.m_Bytes) {
        if (a.m_Form == FORM_DIGITS) {
            spellDigits(a);
        } else if (a.m_Form == FORM_DECIMAL) {
            size_t at = 0;
            uint64_t v = getLongNumber(a.m_Value, at);
            // The digits come out lowest first, so they are written backwards from the end of a
            // 19-character space. The loop runs at least once, which gives "0" for zero.
            char* end = m_Spelled + c_MaxDecimal;
            char* p = end;
            do {
                *--p = static_cast<char>('0' + v % 10);
                v /= 10;
            } while (v != 0);
            m_Data = p;
            m_Size = static_cast<size_t>(end - p);
        } else if (a.m_Form == FORM_PREFIXED) {
            size_t at = 0;
            // The held bytes are the prefix's index in the arena followed by the part after the
            // last slash. The index means something only in the arena that gave it, so that same
            // arena must be passed in.
            const std::string_view prefix = arena.prefixBytes(getNumber(a.m_Value, at));
            const size_t rest = a.m_Bytes - at;
            m_Size = prefix.size() + rest;
            char* to = m_Size <= sizeof m_Spelled ? m_Spelled : (m_Long.resize(m_Size), &m_Long[0]);
            std::memcpy(to, prefix.data(), prefix.size());
            if (rest > 0) std::memcpy(to + prefix.size(), a.m_Value + at, rest);
            m_Data = to;
        }
    }
    const char* data() const { return m_Data; }
    size_t size() const { return m_Size; }

private:
    // Undoes packDigits: the byte 167 is spelled "a7". At most 64 bytes are held in this form, so
    // 128 characters of m_Spelled suffice.
    void spellDigits(const AttrT& a) {
        for (size_t i = 0; i < a.m_Bytes; ++i) {
            const unsigned char c = static_cast<unsigned char>(a.m_Value[i]);
            m_Spelled[2 * i] = c_HexDigits[c >> 4];
            m_Spelled[2 * i + 1] = c_HexDigits[c & 0xF];
        }
        m_Data = m_Spelled;
        m_Size = 2 * a.m_Bytes;
    }

    const char* m_Data;
    size_t m_Size;
    char m_Spelled[256];  // at least c_MaxDigits
    std::string m_Long;
};

// Calls f for the records in stored order until it returns false. The record handed over points
// into the block, so f must not do anything that replaces this map's block while the walk goes on.
template <class F>
void MapT::each(F f) const {
    if (block() == nullptr) return;
    size_t used = 0;
    const char* p = body(&used);
    for (size_t at = 0; at < used;) {
        AttrT a;
        // m_At is taken before the record's head is read and m_End after its value, so the two
        // enclose the whole record. put and Remove cut it out by them.
        a.m_At = at;
        a.m_Name = getNumber(p, at);
        const uint32_t length = getNumber(p, at);
        a.m_Bytes = length >> 2;
        a.m_Form = static_cast<uint8_t>(length & 3);
        a.m_Value = p + at;
        at += a.m_Bytes;
        a.m_End = at;
        if (!f(a)) return;
    }
}

// Records differ in length, so the i-th is reached only by passing those before it. found is left
// untouched when i is past the end.
bool MapT::at(size_t i, AttrT* found) const {
    size_t n = 0;
    bool hit = false;
    each([&](const AttrT& a) {
        if (n++ < i) return true;
        *found = a;
        hit = true;
        return false;
    });
    return hit;
}

// No number of attributes is stored; the records are counted at each call.
size_t MapT::GetSize() const {
    size_t n = 0;
    each([&](const AttrT&) {
        ++n;
        return true;
    });
    return n;
}

bool MapT::find(uint32_t name, AttrT* found) const {
    bool hit = false;
    each([&](const AttrT& a) {
        if (a.m_Name != name) return true;
        *found = a;
        hit = true;
        return false;
    });
    return hit;
}

// Compares name bytes with those in the arena and does not intern the name, so asking for an
// unknown name adds nothing to the arena.
bool MapT::find(const StringC& name, AttrT* found) const {
    // Only names that are stored cleaned can match exactly.
    xmlbytes::Utf8ViewT view(name);
    const TrkArenaC* arena = Arena();
    bool hit = false;
    each([&](const AttrT& a) {
        const std::string& stored = arena->nameBytes(a.m_Name);
        if (stored.size() != view.size() || std::memcmp(stored.data(), view.data(), view.size()) != 0) {
            return true;
        }
        *found = a;
        hit = true;
        return false;
    });
    return hit;
}

StringC MapT::valueText(const AttrT& a) const {
    // Only an empty plain text has no bytes: digits take at least 16, and a decimal or a prefix
    // index at least one.
    if (a.m_Bytes == 0) return StringC();
    const TextT text(*Arena(), a);
    return StringC(text.data(), text.size(), StringC::CC_VALID_UTF8);
}

BooleanT MapT::Exists(const StringC& name) const {
    AttrT a;
    return find(name, &a);
}

// A missing name and an empty value both give an empty string; Exists tells them apart.
StringC MapT::Get(const StringC& name) const {
    AttrT a;
    return find(name, &a) ? valueText(a) : StringC();
}

// Allocates room for the length of the body and the body itself, and writes only the length. The
// caller fills the used bytes at *body, then hands block and large to replaceBlock.
char* MapT::newBlock(TrkArenaC* arena, size_t used, char** body, bool* large) {
    char count[c_MaxNumber];
    const size_t countBytes = putNumber(count, static_cast<uint32_t>(used));
    const size_t size = countBytes + used;
    *large = size > TrkArenaC::c_MaxPooled;
    char* block = nullptr;
    if (*large) {
        char* raw = static_cast<char*>(arena->allocate(sizeof(TrkArenaC*) + size));
        // Arena() reads this pointer back from just before the block, and freeBlock counts it in
        // the size it returns to the arena.
        std::memcpy(raw, &arena, sizeof arena);
        block = raw + sizeof(TrkArenaC*);
    } else {
        block = static_cast<char*>(arena->allocate(size));
    }
    std::memcpy(block, count, countBytes);
    *body = block + countBytes;
    return block;
}

void MapT::freeBlock(TrkArenaC* arena, char* block, bool large) {
    if (block == nullptr) return;
    size_t at = 0;
    // The size allocated is not kept anywhere; it is worked out from the length at the block's
    // start. Whatever changes a block's extent must therefore keep that length in step.
    const uint32_t used = getNumber(block, at);
    if (large) {
        arena->release(block - sizeof(TrkArenaC*), sizeof(TrkArenaC*) + at + used);
    } else {
        arena->release(block, at + used);
    }
}

void MapT::replaceBlock(TrkArenaC* arena, char* block, bool large) {
    // The old block goes first, while m_Word still says whether it is large. Whatever was to be
    // copied from it must be copied before this call.
    freeBlock(arena, this->block(), (m_Word & c_LargeBlock) != 0);
    // c_InArena does not depend on the block and has to survive each change of the word.
    const uintptr_t kept = m_Word & c_InArena;
    if (block == nullptr) {
        m_Word = reinterpret_cast<uintptr_t>(arena) | c_NoBlock | kept;
    } else {
        m_Word = reinterpret_cast<uintptr_t>(block) | (large ? c_LargeBlock : 0) | kept;
    }
}

// With old null the record is added at the end without a search for the name, so the caller looks
// for it first where it matters.
void MapT::put(uint32_t name, const AttrT* old, const char* value, size_t n, uint8_t form) {
    // Same size and form means the record's head stays right and only the value is overwritten.
    // "1234" and "5678" both take two bytes as decimals, so one replaces the other here; "99"
    // takes one byte and needs a new block.
    if (old != nullptr && old->m_Bytes == n && old->m_Form == form) {
        if (n > 0) std::memcpy(const_cast<char*>(old->m_Value), value, n);
        return;
    }
    char record[2 * c_MaxNumber];
    const size_t recordBytes = putRecordHead(record, name, n, form);
    size_t had = 0;
    const char* from = body(&had);
    if (old == nullptr && appendInPlace(had, record, recordBytes, value, n)) return;
    // An append is treated as replacing nothing at the end: before and rest are both had, and
    // after is 0. Replacing the record at 6 to 11 of 20 bytes with a 2-byte head and a 7-byte
    // value gives 6 + 2 + 7 + 9 = 24.
    const size_t before = old != nullptr ? old->m_At : had;
    const size_t rest = old != nullptr ? old->m_End : had;
    const size_t after = had - rest;
    const size_t used = before + recordBytes + n + after;
    // Checked before newBlock casts the length to 32 bits, where a larger one would be cut off.
    if (used > UINT32_MAX / 2) throw std::bad_alloc();
    TrkArenaC* arena = Arena();
    char* to = nullptr;
    bool large = false;
    char* block = newBlock(arena, used, &to, &large);
    if (before > 0) std::memcpy(to, from, before);
    std::memcpy(to + before, record, recordBytes);
    if (n > 0) std::memcpy(to + before + recordBytes, value, n);
    if (after > 0) std::memcpy(to + before + recordBytes + n, from + rest, after);
    // Comes last because from points into the block freed here. If the allocation throws, the map
    // still has its old block.
    replaceBlock(arena, block, large);
}

// Saves the copy of the whole block when a pooled one can grow where it lies. On false this method
// has written nothing, and put goes on to build a new block.
bool MapT::appendInPlace(size_t had, const char* record, size_t recordBytes, const char* value,
                         size_t n) {
    char* held = block();
    if (held == nullptr || (m_Word & c_LargeBlock) != 0) return false;
    const size_t used = had + recordBytes + n;
    if (used > UINT32_MAX / 2) return false;
    char count[c_MaxNumber];
    const size_t countBytes = putNumber(count, static_cast<uint32_t>(used));
    size_t at = 0;
    (void)getNumber(held, at);  // the count's length
    // The length must take as many bytes as before, or the body would have to move: going from 127
    // to 128 needs a second byte. This is tested first, so that grow is not asked for room that
    // would go unused.
    if (countBytes != at || !Arena()->grow(held, at + had, at + used)) return false;
    std::memcpy(held, count, countBytes);
    std::memcpy(held + at + had, record, recordBytes);
    if (n > 0) std::memcpy(held + at + had + recordBytes, value, n);
    return true;
}

ErrorT MapT::SetBytes(const StringC& name, const char* value, size_t n) {
    // The writer refuses a name that is not an XML name, which would lose
    // the whole file.
    const uint32_t id = Arena()->intern(name);
    // A refused name leaves the map as it was.
    if (id == TrkArenaC::c_NoName) return c_errXmlBadName;
    setKnown(id, value, n);
    return 0;
}

ErrorT MapT::SetBytes(const char* name, size_t nameBytes, const char* value, size_t n) {
    const uint32_t id = Arena()->intern(name, nameBytes);
    if (id == TrkArenaC::c_NoName) return c_errXmlBadName;
    setKnown(id, value, n);
    return 0;
}

void MapT::setKnown(uint32_t name, const char* value, size_t n) {
    // The cleaned text is kept here because value may point into it until store returns.
    std::string cleaned;
    cleanValue(value, n, cleaned);
    AttrT old;
    store(name, find(name, &old) ? &old : nullptr, value, n);
}

// A value's bytes as held, in the form that fits its text.
class MapT::HeldT {
public:
    HeldT(TrkArenaC& arena, const char* text, size_t n) : m_Data(text), m_Size(n), m_Form(FORM_TEXT) {
        // Digits and decimals cannot compete, as the first need at least 32 characters and the
        // second at most 19. Both are tried before the prefix, which adds an entry to the arena's
        // keeping.
        if (packDigits(text, n, m_Local)) {
            m_Data = m_Local;
            m_Size = n / 2;
            m_Form = FORM_DIGITS;
            return;
        }
        uint64_t number = 0;
        if (readDecimal(text, n, &number)) {
            m_Data = m_Local;
            m_Size = putNumber(m_Local, number);
            m_Form = FORM_DECIMAL;
            return;
        }
        // The search starts at index 7, so a prefix with its slash has at least 8 bytes.
        // "C:/data/x" qualifies with "C:/data/" and leaves "x"; "a/b" stays plain text. The test
        // of n also keeps the length from wrapping below zero.
        const void* slash =
            n >= c_MinPrefix ? std::memchr(text + c_MinPrefix - 1, '/', n - c_MinPrefix + 1) : nullptr;
        if (slash != nullptr) prefixed(arena, text, n);
    }
    // m_Data may point into this object's own m_Local, so a copy would point into the original.
    HeldT(const HeldT&) = delete;
    HeldT& operator=(const HeldT&) = delete;
    const char* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    uint8_t form() const { return m_Form; }

private:
    void prefixed(TrkArenaC& arena, const char* text, size_t n) {
        // The backward search needs no bound, because the constructor has already found a slash.
        const char* last = text + n - 1;
        while (*last != '/') --last;
        const size_t prefixBytes = static_cast<size_t>(last - text) + 1;
        const uint32_t prefix = arena.prefix(text, prefixBytes);
        // Without an index from the arena the members still describe the plain text, which is then
        // held whole.
        if (prefix == TrkArenaC::c_NoName) return;
        const size_t rest = n - prefixBytes;
        char* held = m_Local;
        // Room is taken for the longest index, before its real length is known. A rest of up to
        // 251 bytes stays in m_Local.
        if (c_MaxNumber + rest > sizeof m_Local) {
            m_Large.resize(c_MaxNumber + rest);
            held = &m_Large[0];
        }
        const size_t at = putNumber(held, prefix);
        if (rest > 0) std::memcpy(held + at, text + prefixBytes, rest);
        m_Data = held;
        m_Size = at + rest;
        m_Form = FORM_PREFIXED;
    }

    const char* m_Data;
    size_t m_Size;
    uint8_t m_Form;
    char m_Local[256];
    static_assert(sizeof m_Local >= c_MaxDigits / 2 && sizeof m_Local >= c_MaxLongNumber,
                  "a digest's bytes and a number fit");
    std::string m_Large;
};

void MapT::store(uint32_t name, const AttrT* old, const char* text, size_t n) {
    const HeldT held(*Arena(), text, n);
    put(name, old, held.data(), held.size(), held.form());
}

namespace {

// The bytes of a block's body as it is put together: on the stack for the
// usual few attributes.
class BodyT {
public:
    BodyT() : m_Data(m_Local), m_Size(0), m_Room(sizeof m_Local) {}
    BodyT(const BodyT&) = delete;
    BodyT& operator=(const BodyT&) = delete;
    void append(const char* p, size_t n) {
        if (n > m_Room - m_Size) grow(n);
        if (n > 0) std::memcpy(m_Data + m_Size, p, n);
        m_Size += n;
    }
    const char* data() const { return m_Data; }
    size_t size() const { return m_Size; }

private:
    void grow(size_t n) {
        if (n > UINT32_MAX) throw std::bad_alloc();
        // At least doubling the room keeps the number of copies low when many values are added.
        m_Large.resize(std::max(2 * m_Room, m_Size + n));
        // Only the first growth has to copy from m_Local; later ones find the bytes in m_Large,
        // where resize keeps them.
        if (m_Data == m_Local) std::memcpy(&m_Large[0], m_Local, m_Size);
        m_Data = &m_Large[0];
        m_Room = m_Large.size();
    }

    char m_Local[1024];
    char* m_Data;
    size_t m_Size;
    size_t m_Room;
    std::string m_Large;
};

// Attributes a start tag usually has at most; more are set one by one.
constexpr int c_Batch = 16;

}  // namespace

// Takes count pairs of zero-terminated strings, name then value. An empty map with few, distinct
// names gets its block in one allocation; otherwise each pair goes through SetBytes.
void MapT::setParsed(const char* const* atts, int count) {
    TrkArenaC* arena = Arena();
    uint32_t ids[c_Batch];
    const char* values[c_Batch];
    int kept = 0;
    bool batch = block() == nullptr && count <= c_Batch;
    for (int i = 0; i < count && batch; ++i) {
        const uint32_t id = arena->intern(atts[2 * i], std::strlen(atts[2 * i]));
        // A refused name is skipped with its value, just as the one-by-one way below ignores the
        // error SetBytes returns for it.
        if (id == TrkArenaC::c_NoName) continue;
        // A name twice is set twice, in place.
        for (int j = 0; j < kept && batch; ++j) batch = ids[j] != id;
        ids[kept] = id;
        values[kept++] = atts[2 * i + 1];
    }
    if (!batch) {
        // Starting over is possible because nothing has been put into the map yet. With a="1"
        // b="2" a="3" the third pair replaces the first value, leaving a="3" b="2".
        for (int i = 0; i < count; ++i) {
            (void)SetBytes(atts[2 * i], std::strlen(atts[2 * i]), atts[2 * i + 1],
                           std::strlen(atts[2 * i + 1]));
        }
        return;
    }
    BodyT body;
    for (int i = 0; i < kept; ++i) {
        const char* value = values[i];
        size_t n = std::strlen(value);
        std::string cleaned;
        cleanValue(value, n, cleaned);
        const HeldT held(*arena, value, n);
        char record[2 * c_MaxNumber];
        // The bytes are copied at once, since record, held and cleaned last only for this turn of
        // the loop. The layout must stay the one put writes.
        body.append(record, putRecordHead(record, ids[i], held.size(), held.form()));
        body.append(held.data(), held.size());
    }
    // A block is not made for an empty body; the map stays in its c_NoBlock state.
    if (body.size() == 0) return;
    if (body.size() > UINT32_MAX / 2) throw std::bad_alloc();
    char* to = nullptr;
    bool large = false;
    char* made = newBlock(arena, body.size(), &to, &large);
    std::memcpy(to, body.data(), body.size());
    replaceBlock(arena, made, large);
}

ErrorT MapT::Set(const StringC& name, const StringC& value) {
    xmlbytes::Utf8ViewT view(value);
    return SetBytes(name, view.chars(), view.size());
}

ErrorT MapT::Remove(const StringC& name) {
    AttrT a;
    if (!find(name, &a)) return c_errFailure;
    size_t had = 0;
    const char* from = body(&had);
    // Taking out the record at 6 to 11 of 20 bytes leaves 15. When nothing is left, block stays
    // null and replaceBlock puts the arena's address back into the word.
    const size_t used = had - (a.m_End - a.m_At);
    TrkArenaC* arena = Arena();
    char* block = nullptr;
    bool large = false;
    if (used > 0) {
        char* to = nullptr;
        block = newBlock(arena, used, &to, &large);
        if (a.m_At > 0) std::memcpy(to, from, a.m_At);
        if (had > a.m_End) std::memcpy(to + a.m_At, from + a.m_End, had - a.m_End);
    }
    replaceBlock(arena, block, large);
    return 0;
}

StringC MapT::GetAttrName(size_t i) const {
    AttrT a;
    if (!at(i, &a)) {
        CMN_ASSERT_MSG(false, "i < ObjArrayC::size()");
        return StringC();
    }
    return Arena()->name(a.m_Name);
}

// Walks from the first record at each call, so a loop over all indexes costs the square of their
// number.
MapT::AttrRefT MapT::operator[](size_t i) const {
    AttrT a;
    if (!at(i, &a)) {
        CMN_ASSERT_MSG(false, "i < ObjArrayC::size()");
        return AttrRefT(StringC(), StringC());
    }
    return AttrRefT(Arena()->name(a.m_Name), valueText(a));
}

ErrorT MapT::saveTo(XmlOutputStreamI* out) const {
    const TrkArenaC* arena = Arena();
    // The walk ends at the first attribute for which the stream returns something other than 0.
    each([&](const AttrT& a) { return out->saveAttr(arena->name(a.m_Name), valueText(a)) == 0; });
    return 0;
}

// Names are kept only when they are XML names.
void MapT::saveBytesTo(XmlOutputStreamC::BytesT& out) const {
    const TrkArenaC* arena = Arena();
    each([&](const AttrT& a) {
        const std::string& name = arena->nameBytes(a.m_Name);
        const TextT text(*arena, a);
        return out.saveAttr(name.data(), name.size(), true, text.data(), text.size()) == 0;
    });
}

ErrorT MapT::CalculateMD5(MD5& digest) const {
    std::string text;
    AppendDigestText(text);
    digest.Update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return 0;
}

// Writes name=value and a blank for each attribute, the last included: "a=1 b=2 ". The text is
// spelled out, so neither the held form nor the arena's indexes affect the digest, but the order
// of the attributes does. Changing this layout changes the digests.
void MapT::AppendDigestText(std::string& out) const {
    const TrkArenaC* arena = Arena();
    each([&](const AttrT& a) {
        const std::string& name = arena->nameBytes(a.m_Name);
        out.append(name);
        out += '=';
        const TextT text(*arena, a);
        out.append(text.data(), text.size());
        out += ' ';
        return true;
    });
}

void MapT::Append(const TrkAttributeMapC& other) {
    TrkArenaC* arena = Arena();
    TrkArenaC* theirs = other.Arena();
    if (block() == nullptr && arena == theirs) {
        // The same names: the block is copied as it stands.
        size_t used = 0;
        const char* from = other.body(&used);
        if (used == 0) return;
        char* to = nullptr;
        bool large = false;
        char* copied = newBlock(arena, used, &to, &large);
        std::memcpy(to, from, used);
        replaceBlock(arena, copied, large);
        return;
    }
    // Within one arena the name and prefix indexes stay valid, so the held bytes are taken over
    // unchanged. Both branches pass no old record: attributes are added at the end without a
    // search for their names.
    other.each([&](const AttrT& a) {
        if (arena == theirs) {
            put(a.m_Name, nullptr, a.m_Value, a.m_Bytes, a.m_Form);
        } else {
            // Indexes of another arena mean nothing here, so the name is interned anew and the
            // value is spelled out by its own arena, then held again in this one.
            const TextT text(*theirs, a);
            store(arena->intern(theirs->name(a.m_Name)), nullptr, text.data(), text.size());
        }
        return true;
    });
}
