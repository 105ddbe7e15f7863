#include "common/reglib/DwordRegValueC.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/cmnlib/assert.h"
#include "common/comlib/JexStringTC.h"
#include "common/reglib/RegTrace.h"
#include "common/string/api/ArgListC.h"

DwordRegValueC::DwordRegValueC(ULongT value) : m_Value(value) {}

DwordRegValueC::~DwordRegValueC() {}

JexResultT DwordRegValueC::GetData(JexStringT* text) {
    if (text == nullptr) {
        CMN_ASSERT_MSG(false, "p_Data");
        return 0;
    }
    char digits[32];
    snprintf(digits, sizeof digits, "%08lx", m_Value);
    *text = JexStringTC::CopyJexStringT(digits);
    return 0;
}

JexResultT DwordRegValueC::SetData(JexStringT text) {
    if (text == nullptr) return 0;
    unsigned long scanned = 0;
    if (sscanf(text, "%8lx", &scanned) == 1) {
        // A DWORD is 32 bits: a negative text wraps within them, so the
        // text written back reads back the same.
        m_Value = scanned & 0xFFFFFFFFul;
    }
    return 0;
}

JexResultT DwordRegValueC::SetRegValue(ConfRegKeyT key, JexStringT name) {
    if (TrcRegValSet()) {
        TrcRegValSet("DwordRegValueC::SetRegValue(%p, %s)",
                     ArgList << reinterpret_cast<const void*>(key) << name);
    }
    // Decimal text: the store keeps text up to its first zero byte.
    const std::string digits = std::to_string(m_Value);
    return ToResult(WriteRegistry(key, StringC(name, StringC::CC_SYS8), c_regTypeDword,
                                  reinterpret_cast<const BYTE*>(digits.c_str()),
                                  digits.size() + 1));
}

JexResultT DwordRegValueC::GetRegValue(ConfRegKeyT key, JexStringT name) {
    BYTE* data = nullptr;
    ULongT length = 0;
    const RegErrorC r =
        ReadRegistry(key, StringC(name, StringC::CC_SYS8), c_regTypeDword, &data, &length);
    if (r.IsOK()) {
        // At most the bytes read, into a zeroed cell.
        ULongT value = 0;
        std::memcpy(&value, data, length < sizeof value ? length : sizeof value);
        m_Value = value;
        if (TrcRegValGet()) {
            if (IsSecretName(name)) {
                TrcRegValGet("DwordRegValueC::GetRegValue(%p, %S): got %s",
                             ArgList << reinterpret_cast<const void*>(key)
                                     << StringC(name, StringC::CC_SYS8) << "********");
            } else {
                TrcRegValGet("DwordRegValueC::GetRegValue(%p, %S): got %08lx",
                             ArgList << reinterpret_cast<const void*>(key)
                                     << StringC(name, StringC::CC_SYS8) << m_Value);
            }
        }
    }
    delete[] data;
    return ToResult(r);
}
