#include "common/reglib/BinaryRegValueC.h"

#include <cstring>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/assert.h"
#include "common/comlib/JexStringTC.h"
#include "common/reglib/RegTrace.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/Sys8C.h"

namespace {

}  // namespace

BinaryRegValueC::BinaryRegValueC(ULongT) : m_Value(nullptr), m_Len(0) {}

BinaryRegValueC::~BinaryRegValueC() { delete[] m_Value; }

BYTE* BinaryRegValueC::GetData(int* length) const {
    if (length != nullptr) *length = m_Len;
    return m_Value;
}

void BinaryRegValueC::SetData(BYTE* bytes, int length) {
    BYTE* copy = nullptr;
    if (length > 0) {
        copy = new BYTE[length];
        std::memcpy(copy, bytes, static_cast<size_t>(length));
    }
    delete[] m_Value;
    m_Value = copy;
    m_Len = length > 0 ? length : 0;
}

std::string BinaryRegValueC::HexText() const {
    static const char c_digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<size_t>(m_Len) * 2);
    for (S32BitT i = 0; i < m_Len; ++i) {
        text += c_digits[m_Value[i] >> 4];
        text += c_digits[m_Value[i] & 0xF];
    }
    return text;
}

JexResultT BinaryRegValueC::GetData(JexStringT* text) {
    if (text == nullptr) {
        CMN_ASSERT_MSG(false, "p_Data");
        return 0;
    }
    *text = JexStringTC::CopyJexStringT(const_cast<char*>(HexText().c_str()));
    return 0;
}

JexResultT BinaryRegValueC::SetData(JexStringT text) {
    const size_t n = text != nullptr ? strlen(text) : 0;
    const size_t count = n / 2;
    BYTE* bytes = count > 0 ? new BYTE[count] : nullptr;
    for (size_t i = 0; i < count; ++i) {
        const int high = CmnHexValue(text[2 * i]);
        const int low = CmnHexValue(text[2 * i + 1]);
        bytes[i] = high >= 0 && low >= 0 ? static_cast<BYTE>(high << 4 | low) : 0;
    }
    delete[] m_Value;
    m_Value = bytes;
    m_Len = static_cast<S32BitT>(count);
    return 0;
}

JexResultT BinaryRegValueC::SetRegValue(ConfRegKeyT key, JexStringT name) {
    if (TrcRegValSet()) {
        TrcRegValSet("BinaryRegValueC::SetRegValue(%p, %S)",
                     ArgList << static_cast<const void*>(this) << StringC(name, StringC::CC_SYS8));
    }
    // The hexadecimal text: the store keeps text up to its first zero byte.
    const std::string hex = HexText();
    return ToResult(WriteRegistry(key, StringC(name, StringC::CC_SYS8), c_regTypeBinary,
                                  reinterpret_cast<const BYTE*>(hex.c_str()), hex.size() + 1));
}

JexResultT BinaryRegValueC::GetRegValue(ConfRegKeyT key, JexStringT name) {
    BYTE* data = nullptr;
    ULongT length = 0;
    const RegErrorC r =
        ReadRegistry(key, StringC(name, StringC::CC_SYS8), c_regTypeBinary, &data, &length);
    if (r.IsError()) {
        delete[] data;
        return ToResult(r);
    }
    delete[] m_Value;
    m_Value = data;
    m_Len = static_cast<S32BitT>(length);
    if (TrcRegValGet()) {
        TrcRegValGet("BinaryRegValueC::GetRegValue(%p, %S): got %d bytes @%p",
                     ArgList << reinterpret_cast<const void*>(key)
                             << StringC(name, StringC::CC_SYS8) << m_Len
                             << static_cast<const void*>(m_Value));
    }
    return 0;
}
