/*
 * Keeps a registry text in two forms: m_Value is the text callers see, and m_RawData with m_Len
 * holds the bytes with their ending zeros. Setting a text rebuilds the bytes from it, while
 * reading from the store takes the bytes and derives the text, so both have to change together. A
 * multi-string's text is a comma-separated list with backslash escapes, converted by the two
 * functions below.
 */
#include "common/reglib/StringRegValueC.h"

#include <cstring>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/comlib/JexStringTC.h"
#include "common/reglib/RegTrace.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/Sys8C.h"

std::string RegMultiSzUnquote(const char* text, size_t length) {
    std::string out;
    out.reserve(length + 2);
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\\') {
            // The character after a backslash is taken literally, so "a,b\,c" holds the two
            // strings "a" and "b,c". A single backslash at the very end is dropped.
            if (++i < length) out += text[i];
        } else if (c == ',') {
            out += '\0';
        } else {
            out += c;
        }
    }
    // One zero ends the last string and one ends the list: "a,b" becomes the five bytes a, 0, b,
    // 0, 0.
    out.append(2, '\0');
    return out;
}

// The caller leaves out the two ending zeros, since each zero within length becomes a comma.
std::string RegMultiSzQuote(const BYTE* data, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0') {
            out += ',';
        } else {
            if (c == ',' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out;
}

StringRegValueC::StringRegValueC(RegTypeT type) : m_Type(type), m_RawData(nullptr), m_Len(0) {}

StringRegValueC::StringRegValueC(const StringC& text, RegTypeT type) : StringRegValueC(type) {
    SetData(text);
}

StringRegValueC::~StringRegValueC() { delete[] m_RawData; }

ULongT StringRegValueC::WinType() {
    switch (m_Type) {
        case TYPE_MULTI_SZ: return c_regTypeMultiSz;
        case TYPE_EXPAND_SZ: return c_regTypeExpandSz;
        default: return c_regTypeSz;
    }
}

ULongT StringRegValueC::NumberStrings() const {
    if (m_RawData == nullptr) return 0;
    if (m_Type != TYPE_MULTI_SZ) return 1;
    ULongT count = 1;
    // Adding 2 to the index, rather than subtracting it from m_Len, avoids wrapping below zero for
    // short data. The five bytes of "a,b" have one zero before the ending pair, which gives 2.
    for (ULongT i = 0; i + 2 < m_Len; ++i) {
        if (m_RawData[i] == 0) ++count;
    }
    return count;
}

void StringRegValueC::MakeRawData() {
    delete[] m_RawData;
    // Cleared before the new allocation, so an exception there does not leave a pointer to freed
    // memory.
    m_RawData = nullptr;
    m_Len = 0;
    Sys8C bytes(m_Value);
    // The extra byte takes in the ending zero, so "ab" gives 3 bytes. The multi-string form adds
    // its own zeros.
    std::string raw = m_Type == TYPE_MULTI_SZ ? RegMultiSzUnquote(bytes.value(), bytes.bytes())
                                              : std::string(bytes.value(), bytes.bytes() + 1);
    m_RawData = new BYTE[raw.size()];
    std::memcpy(m_RawData, raw.data(), raw.size());
    m_Len = raw.size();
}

JexResultT StringRegValueC::SetData(JexStringT text) {
    m_Value = StringC(text, StringC::CC_SYS8);
    MakeRawData();
    return 0;
}

void StringRegValueC::SetData(StringC text) {
    JexStringTC in(text, JexStringTC::IN_PARAM);
    SetData(in.value());
}

JexResultT StringRegValueC::GetData(JexStringT* text) {
    if (text == nullptr) {
        CMN_ASSERT_MSG(false, "p_Data");
        return 0;
    }
    *text = JexStringTC(m_Value, JexStringTC::OUT_PARAM).value();
    return 0;
}

JexResultT StringRegValueC::SetRegValue(ConfRegKeyT key, JexStringT name) {
    if (TrcRegValSet()) {
        TrcRegValSet("StringRegValueC::SetValue(%p, %s)",
                     ArgList << static_cast<const void*>(this) << name);
    }
    // The store keeps text up to its first zero byte, so a multi-string is
    // stored as its text form; a value without data as the empty text.
    RegErrorC r;
    if (m_Type == TYPE_MULTI_SZ || m_RawData == nullptr) {
        Sys8C bytes(m_Value);
        r = WriteRegistry(key, StringC(name, StringC::CC_SYS8), WinType(),
                          reinterpret_cast<const BYTE*>(bytes.value()), bytes.bytes() + 1);
    } else {
        r = WriteRegistry(key, StringC(name, StringC::CC_SYS8), WinType(), m_RawData, m_Len);
    }
    return ToResult(r);
}

JexResultT StringRegValueC::GetRegValue(ConfRegKeyT key, JexStringT name) {
    // A fresh buffer: a failed read leaves the text and the store form as
    // they were.
    BYTE* fresh = nullptr;
    ULongT length = 0;
    const RegErrorC r = ReadRegistry(key, StringC(name, StringC::CC_SYS8), WinType(), &fresh,
                                     &length);
    if (r.IsError()) {
        // The buffer may have been allocated before the second store read failed, so it is freed
        // here.
        delete[] fresh;
        return ToResult(r);
    }
    delete[] m_RawData;
    m_RawData = fresh;
    m_Len = length;
    if (m_Type == TYPE_MULTI_SZ) {
        // Data shorter than two bytes gives an empty text; the subtraction would wrap around
        // otherwise.
        const std::string text = RegMultiSzQuote(m_RawData, m_Len >= 2 ? m_Len - 2 : 0);
        m_Value = StringC(text.data(), text.size(), StringC::CC_SYS8);
    } else {
        // The search stops at m_Len, because stored bytes need not contain a zero. The text ends
        // at the first zero, while m_RawData keeps all the bytes.
        const size_t n = strnlen(reinterpret_cast<const char*>(m_RawData), m_Len);
        m_Value = StringC(reinterpret_cast<const char*>(m_RawData), n, StringC::CC_SYS8);
    }
    if (TrcRegValGet()) {
        TrcRegValGet("StringRegValueC::GetValue(%p, %s): got %S",
                     ArgList << reinterpret_cast<const void*>(key) << name
                             << Shown(name, m_Value));
    }
    return 0;
}
