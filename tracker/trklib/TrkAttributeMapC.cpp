#include <cstring>
#include <new>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/error/api/ResultCodes.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlOutputStreamI.h"
#include "common/xmlbind/XmlUtf8View.h"
#include "tracker/trklib/TrkArenaC.h"
#include "tracker/trklib/TrkCleanText.h"
#include "tracker/trklib/TrkInventoryEntityC.h"

typedef TrkInventoryEntityC::TrkAttributeMapC MapT;

MapT::TrkAttributeMapC(TrkArenaC* arena) : m_Block(nullptr), m_Arena(reinterpret_cast<uintptr_t>(arena)) {
    arena->AddRef();
}

MapT::~TrkAttributeMapC() {
    freeBlock(m_Block);
    Arena()->Release();
}

MapT::HeadT MapT::head() const {
    HeadT h = {0, 0};
    if (m_Block != nullptr) std::memcpy(&h, m_Block, sizeof h);
    return h;
}

template <class F>
void MapT::each(F f) const {
    const HeadT h = head();
    if (h.m_Count == 0) return;
    const char* body = m_Block + sizeof(HeadT);
    for (size_t at = 0; at < h.m_Used;) {
        RecordT r;
        std::memcpy(&r, body + at, sizeof r);
        const AttrT a = {r.m_Name, r.m_Bytes, body + at + sizeof r, at};
        if (!f(a)) return;
        at += sizeof r + r.m_Bytes;
    }
}

MapT::AttrT MapT::at(size_t i) const {
    AttrT found = {0, 0, nullptr, 0};
    size_t n = 0;
    each([&](const AttrT& a) {
        if (n++ < i) return true;
        found = a;
        return false;
    });
    return found;
}

size_t MapT::GetSize() const { return head().m_Count; }

size_t MapT::indexOf(uint32_t name, AttrT* found) const {
    size_t i = 0;
    bool hit = false;
    each([&](const AttrT& a) {
        if (a.m_Name == name) {
            *found = a;
            hit = true;
            return false;
        }
        ++i;
        return true;
    });
    return hit ? i : GetSize();
}

size_t MapT::indexOf(const StringC& name, AttrT* found) const {
    // Only names that are stored cleaned can match exactly.
    xmlbytes::Utf8ViewT view(name);
    const TrkArenaC* arena = Arena();
    size_t i = 0;
    bool hit = false;
    each([&](const AttrT& a) {
        const std::string& stored = arena->nameBytes(a.m_Name);
        if (stored.size() == view.size() && std::memcmp(stored.data(), view.data(), view.size()) == 0) {
            *found = a;
            hit = true;
            return false;
        }
        ++i;
        return true;
    });
    return hit ? i : GetSize();
}

StringC MapT::valueText(const AttrT& a) {
    if (a.m_Bytes == 0) return StringC();
    return StringC(a.m_Value, a.m_Bytes, StringC::CC_VALID_UTF8);
}

BooleanT MapT::Exists(const StringC& name) const {
    AttrT a;
    return indexOf(name, &a) < GetSize();
}

StringC MapT::Get(const StringC& name) const {
    AttrT a;
    return indexOf(name, &a) < GetSize() ? valueText(a) : StringC();
}

char* MapT::newBlock(uint32_t count, uint32_t used) {
    char* block = static_cast<char*>(Arena()->allocate(sizeof(HeadT) + used));
    const HeadT h = {count, used};
    std::memcpy(block, &h, sizeof h);
    return block;
}

void MapT::freeBlock(char* block) {
    if (block == nullptr) return;
    HeadT h;
    std::memcpy(&h, block, sizeof h);
    Arena()->release(block, sizeof(HeadT) + h.m_Used);
}

void MapT::put(uint32_t name, const AttrT* old, const char* value, size_t n) {
    if (old != nullptr && old->m_Bytes == n) {
        if (n > 0) std::memcpy(m_Block + sizeof(HeadT) + old->m_At + sizeof(RecordT), value, n);
        return;
    }
    const HeadT h = head();
    const size_t before = old != nullptr ? old->m_At : h.m_Used;
    const size_t oldBytes = old != nullptr ? sizeof(RecordT) + old->m_Bytes : 0;
    const size_t after = h.m_Used - before - oldBytes;
    const size_t used = before + sizeof(RecordT) + n + after;
    if (used > UINT32_MAX - sizeof(HeadT)) throw std::bad_alloc();
    char* block = newBlock(h.m_Count + (old != nullptr ? 0 : 1), static_cast<uint32_t>(used));
    char* to = block + sizeof(HeadT);
    const char* from = m_Block != nullptr ? m_Block + sizeof(HeadT) : nullptr;
    if (before > 0) std::memcpy(to, from, before);
    const RecordT r = {name, static_cast<uint32_t>(n)};
    std::memcpy(to + before, &r, sizeof r);
    if (n > 0) std::memcpy(to + before + sizeof r, value, n);
    if (after > 0) std::memcpy(to + before + sizeof r + n, from + before + oldBytes, after);
    freeBlock(m_Block);
    m_Block = block;
}

ErrorT MapT::SetBytes(const StringC& name, const char* value, size_t n) {
    // The writer refuses a name that is not an XML name, which would lose
    // the whole file.
    const uint32_t id = Arena()->intern(name);
    if (id == TrkArenaC::c_NoName) return c_errXmlBadName;
    std::string cleaned;
    if (TrkCleanBytes(reinterpret_cast<const unsigned char*>(value), n, cleaned)) {
        value = cleaned.data();
        n = cleaned.size();
    }
    AttrT old;
    put(id, indexOf(id, &old) < GetSize() ? &old : nullptr, value, n);
    return 0;
}

ErrorT MapT::Set(const StringC& name, const StringC& value) {
    xmlbytes::Utf8ViewT view(value);
    return SetBytes(name, view.chars(), view.size());
}

ErrorT MapT::Remove(const StringC& name) {
    AttrT a;
    if (indexOf(name, &a) >= GetSize()) return c_errFailure;
    const HeadT h = head();
    char* block = nullptr;
    if (h.m_Count > 1) {
        const size_t gone = sizeof(RecordT) + a.m_Bytes;
        const size_t after = h.m_Used - a.m_At - gone;
        block = newBlock(h.m_Count - 1, static_cast<uint32_t>(h.m_Used - gone));
        const char* from = m_Block + sizeof(HeadT);
        if (a.m_At > 0) std::memcpy(block + sizeof(HeadT), from, a.m_At);
        if (after > 0) std::memcpy(block + sizeof(HeadT) + a.m_At, from + a.m_At + gone, after);
    }
    freeBlock(m_Block);
    m_Block = block;
    return 0;
}

StringC MapT::GetAttrName(size_t i) const {
    if (i >= GetSize()) {
        CMN_ASSERT_MSG(false, "i < ObjArrayC::size()");
        return StringC();
    }
    return Arena()->name(at(i).m_Name);
}

MapT::AttrRefT MapT::operator[](size_t i) const {
    if (i >= GetSize()) {
        CMN_ASSERT_MSG(false, "i < ObjArrayC::size()");
        return AttrRefT(StringC(), StringC());
    }
    const AttrT a = at(i);
    return AttrRefT(Arena()->name(a.m_Name), valueText(a));
}

ErrorT MapT::saveTo(XmlOutputStreamI* out) const {
    const TrkArenaC* arena = Arena();
    each([&](const AttrT& a) { return out->saveAttr(arena->name(a.m_Name), valueText(a)) == 0; });
    return 0;
}

ErrorT MapT::CalculateMD5(MD5& digest) const {
    static const unsigned char c_equals = '=';
    static const unsigned char c_blank = ' ';
    const TrkArenaC* arena = Arena();
    each([&](const AttrT& a) {
        const std::string& name = arena->nameBytes(a.m_Name);
        digest.Update(reinterpret_cast<const unsigned char*>(name.data()), name.size());
        digest.Update(&c_equals, 1);
        digest.Update(reinterpret_cast<const unsigned char*>(a.m_Value), a.m_Bytes);
        digest.Update(&c_blank, 1);
        return true;
    });
    return 0;
}

void MapT::Append(const TrkAttributeMapC& other) {
    TrkArenaC* arena = Arena();
    TrkArenaC* theirs = other.Arena();
    if (GetSize() == 0 && arena == theirs) {
        // The same names: the block is copied as it stands.
        const HeadT h = other.head();
        if (h.m_Count == 0) return;
        char* block = newBlock(h.m_Count, h.m_Used);
        std::memcpy(block + sizeof(HeadT), other.m_Block + sizeof(HeadT), h.m_Used);
        freeBlock(m_Block);
        m_Block = block;
        return;
    }
    other.each([&](const AttrT& a) {
        const uint32_t id = arena == theirs ? a.m_Name : arena->intern(theirs->name(a.m_Name));
        put(id, nullptr, a.m_Value, a.m_Bytes);
        return true;
    });
}
