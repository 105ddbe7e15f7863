#include <cstring>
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

MapT::TrkAttributeMapC(TrkArenaC* arena)
    : m_Slots(nullptr), m_Arena(arena), m_Count(0), m_Shift(0), m_InArena(0), m_Spare(0) {
    m_Arena->AddRef();
}

MapT::~TrkAttributeMapC() {
    for (uint32_t i = 0; i < m_Count; ++i) {
        m_Arena->release(const_cast<char*>(m_Slots[i].m_Value), m_Slots[i].m_Bytes + 1);
    }
    if (m_Slots != nullptr) m_Arena->release(m_Slots, sizeof(SlotT) << m_Shift);
    m_Arena->Release();
}

size_t MapT::indexOf(uint32_t name) const {
    for (uint32_t i = 0; i < m_Count; ++i) {
        if (m_Slots[i].m_Name == name) return i;
    }
    return m_Count;
}

size_t MapT::indexOf(const StringC& name) const {
    // Only names that are stored cleaned can match exactly.
    xmlbytes::Utf8ViewT view(name);
    for (uint32_t i = 0; i < m_Count; ++i) {
        const std::string& stored = m_Arena->nameBytes(m_Slots[i].m_Name);
        if (stored.size() == view.size() && std::memcmp(stored.data(), view.data(), view.size()) == 0) {
            return i;
        }
    }
    return m_Count;
}

StringC MapT::valueText(const SlotT& slot) const {
    if (slot.m_Bytes == 0) return StringC();
    return StringC(slot.m_Value, slot.m_Bytes, StringC::CC_VALID_UTF8);
}

BooleanT MapT::Exists(const StringC& name) const { return indexOf(name) < m_Count; }

StringC MapT::Get(const StringC& name) const {
    const size_t i = indexOf(name);
    return i < m_Count ? valueText(m_Slots[i]) : StringC();
}

void MapT::store(SlotT& slot, const char* value, size_t n) {
    std::string cleaned;
    if (TrkCleanBytes(reinterpret_cast<const unsigned char*>(value), n, cleaned)) {
        value = cleaned.data();
        n = cleaned.size();
    }
    slot.m_Value = m_Arena->copy(value, n);
    slot.m_Bytes = static_cast<uint32_t>(n);
}

MapT::SlotT& MapT::append(uint32_t name) {
    if (m_Slots == nullptr || m_Count == (1u << m_Shift)) {
        const uint8_t shift = m_Slots == nullptr ? 1 : static_cast<uint8_t>(m_Shift + 1);
        SlotT* grown = static_cast<SlotT*>(m_Arena->allocate(sizeof(SlotT) << shift));
        if (m_Count > 0) std::memcpy(grown, m_Slots, m_Count * sizeof(SlotT));
        if (m_Slots != nullptr) m_Arena->release(m_Slots, sizeof(SlotT) << m_Shift);
        m_Slots = grown;
        m_Shift = shift;
    }
    SlotT& slot = m_Slots[m_Count++];
    slot.m_Name = name;
    slot.m_Value = nullptr;
    slot.m_Bytes = 0;
    return slot;
}

ErrorT MapT::SetBytes(const StringC& name, const char* value, size_t n) {
    // The writer refuses a name that is not an XML name, which would lose
    // the whole file.
    const uint32_t id = m_Arena->intern(name);
    if (id == TrkArenaC::c_NoName) return c_errXmlBadName;
    const size_t i = indexOf(id);
    if (i < m_Count) {
        SlotT& slot = m_Slots[i];
        const char* old = slot.m_Value;
        const uint32_t oldBytes = slot.m_Bytes;
        store(slot, value, n);
        m_Arena->release(const_cast<char*>(old), oldBytes + 1);
    } else {
        store(append(id), value, n);
    }
    return 0;
}

ErrorT MapT::Set(const StringC& name, const StringC& value) {
    xmlbytes::Utf8ViewT view(value);
    return SetBytes(name, view.chars(), view.size());
}

ErrorT MapT::Remove(const StringC& name) {
    const size_t i = indexOf(name);
    if (i >= m_Count) return c_errFailure;
    m_Arena->release(const_cast<char*>(m_Slots[i].m_Value), m_Slots[i].m_Bytes + 1);
    std::memmove(m_Slots + i, m_Slots + i + 1, (m_Count - i - 1) * sizeof(SlotT));
    --m_Count;
    return 0;
}

StringC MapT::GetAttrName(size_t i) const {
    if (i >= m_Count) {
        CMN_ASSERT_MSG(false, "i < ObjArrayC::size()");
        return StringC();
    }
    return m_Arena->name(m_Slots[i].m_Name);
}

MapT::AttrRefT MapT::operator[](size_t i) const {
    if (i >= m_Count) {
        CMN_ASSERT_MSG(false, "i < ObjArrayC::size()");
        return AttrRefT(StringC(), StringC());
    }
    return AttrRefT(m_Arena->name(m_Slots[i].m_Name), valueText(m_Slots[i]));
}

ErrorT MapT::saveTo(XmlOutputStreamI* out) const {
    for (uint32_t i = 0; i < m_Count; ++i) {
        if (out->saveAttr(m_Arena->name(m_Slots[i].m_Name), valueText(m_Slots[i])) != 0) break;
    }
    return 0;
}

ErrorT MapT::CalculateMD5(MD5& digest) const {
    static const unsigned char c_equals = '=';
    static const unsigned char c_blank = ' ';
    for (uint32_t i = 0; i < m_Count; ++i) {
        const std::string& name = m_Arena->nameBytes(m_Slots[i].m_Name);
        digest.Update(reinterpret_cast<const unsigned char*>(name.data()), name.size());
        digest.Update(&c_equals, 1);
        digest.Update(reinterpret_cast<const unsigned char*>(m_Slots[i].m_Value), m_Slots[i].m_Bytes);
        digest.Update(&c_blank, 1);
    }
    return 0;
}

void MapT::Append(const TrkAttributeMapC& other) {
    for (uint32_t i = 0; i < other.m_Count; ++i) {
        const SlotT& from = other.m_Slots[i];
        const uint32_t id =
            other.m_Arena == m_Arena ? from.m_Name : m_Arena->intern(other.m_Arena->name(from.m_Name));
        SlotT& to = append(id);
        to.m_Value = m_Arena->copy(from.m_Value, from.m_Bytes);
        to.m_Bytes = from.m_Bytes;
    }
}
