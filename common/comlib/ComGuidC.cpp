#include "common/comlib/ComGuidC.h"

#include <cstdio>
#include <cstring>

#include "common/comlib/JexSwap.h"
#include "common/error/api/ResultCodes.h"
#include "common/string/api/Sys8C.h"

namespace {

StringC asciiText(const char* text) { return StringC(text, StringC::CC_ASCII); }

}  // namespace

ComGuidC::ComGuidC(U32BitT d1, U16BitT d2, U16BitT d3, U8BitT b0, U8BitT b1, U8BitT b2,
                   U8BitT b3, U8BitT b4, U8BitT b5, U8BitT b6, U8BitT b7)
    : m_Data1(d1), m_Data2(d2), m_Data3(d3), m_Data4{b0, b1, b2, b3, b4, b5, b6, b7} {}

ComGuidC::ComGuidC(const JexGuidT& g) { *this = g; }

ComGuidC::ComGuidC(const U8BitT* bytes) {
    U32BitT d1;
    U16BitT d2;
    U16BitT d3;
    std::memcpy(&d1, bytes, 4);
    std::memcpy(&d2, bytes + 4, 2);
    std::memcpy(&d3, bytes + 6, 2);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    d1 = JexSwap32(d1);
    d2 = JexSwap16(d2);
    d3 = JexSwap16(d3);
#endif
    m_Data1 = d1;
    m_Data2 = d2;
    m_Data3 = d3;
    std::memcpy(m_Data4, bytes + 8, 8);
}

ComGuidC& ComGuidC::operator=(const JexGuidT& g) {
    m_Data1 = g.Data1;
    m_Data2 = g.Data2;
    m_Data3 = g.Data3;
    std::memcpy(m_Data4, g.Data4, 8);
    return *this;
}

ComGuidC::operator JexGuidT() const {
    JexGuidT g;
    g.Data1 = m_Data1;
    g.Data2 = m_Data2;
    g.Data3 = m_Data3;
    std::memcpy(g.Data4, m_Data4, 8);
    return g;
}

void ComGuidC::toBinary(U8BitT* out) const {
    U32BitT d1 = m_Data1;
    U16BitT d2 = m_Data2;
    U16BitT d3 = m_Data3;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    d1 = JexSwap32(d1);
    d2 = JexSwap16(d2);
    d3 = JexSwap16(d3);
#endif
    std::memcpy(out, &d1, 4);
    std::memcpy(out + 4, &d2, 2);
    std::memcpy(out + 6, &d3, 2);
    std::memcpy(out + 8, m_Data4, 8);
}

JexResultT ComGuidC::fromSys8(const char* text) {
    // Each field is scanned into a full-width value and truncated afterwards,
    // so no conversion writes beyond its own variable.
    unsigned long d1 = 0;
    unsigned int d2 = 0;
    unsigned int d3 = 0;
    unsigned int b[8] = {};
    const int n = text == nullptr
                      ? 0
                      : sscanf(text, "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d1, &d2, &d3,
                               &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]);
    if (n != 11) {
        SetNull();
        return toJexResult(c_errBadArgument);
    }
    m_Data1 = static_cast<U32BitT>(d1);
    m_Data2 = static_cast<U16BitT>(d2);
    m_Data3 = static_cast<U16BitT>(d3);
    for (int i = 0; i < 8; ++i) {
        m_Data4[i] = static_cast<U8BitT>(b[i]);
    }
    return 0;
}

JexResultT ComGuidC::fromString(const StringC& text) {
    Sys8C bytes(text);
    return fromSys8(bytes);
}

ComGuidC::operator StringC() const {
    char text[c_jexGuidTextLen + 1];
    JexGuidText(*this, text, sizeof text);
    return asciiText(text);
}

StringC ComGuidC::ReportUrlString() const {
    char text[40];
    snprintf(text, sizeof text,
             "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
             m_Data1 & 0xFFu, (m_Data1 >> 8) & 0xFFu, (m_Data1 >> 16) & 0xFFu, m_Data1 >> 24,
             m_Data2 & 0xFFu, m_Data2 >> 8, m_Data3 & 0xFFu, m_Data3 >> 8, m_Data4[0], m_Data4[1],
             m_Data4[2], m_Data4[3], m_Data4[4], m_Data4[5], m_Data4[6], m_Data4[7]);
    return asciiText(text);
}

StringC ComGuidC::SqlString() const {
    char text[40];
    snprintf(text, sizeof text, "0x%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X", m_Data1,
             m_Data2, m_Data3, m_Data4[0], m_Data4[1], m_Data4[2], m_Data4[3], m_Data4[4],
             m_Data4[5], m_Data4[6], m_Data4[7]);
    return asciiText(text);
}

BooleanT ComGuidC::operator==(const ComGuidC& other) const {
    return static_cast<JexGuidT>(*this) == static_cast<JexGuidT>(other) ? 1 : 0;
}

BooleanT ComGuidC::IsNull() const { return static_cast<JexGuidT>(*this) == GUID_NULL ? 1 : 0; }

void ComGuidC::SetNull() { *this = GUID_NULL; }
