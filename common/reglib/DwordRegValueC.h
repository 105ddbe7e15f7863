// DwordRegValueC: a number registry value (the DWORD type).
#pragma once

#include "common/reglib/RegValueC.h"

// Text form: hexadecimal, at least 8 zero-filled lower-case digits; at most
// 8 digits are read. Stored as its decimal text, which the store's number
// reads take.
class DwordRegValueC : public RegValueC {
public:
    explicit DwordRegValueC(ULongT value);
    ~DwordRegValueC() override;

    JexResultT SetRegValue(ConfRegKeyT key, JexStringT name) override;
    JexResultT GetRegValue(ConfRegKeyT key, JexStringT name) override;
    JexResultT GetData(JexStringT* text) override;
    // A text that does not scan leaves the number unchanged.
    JexResultT SetData(JexStringT text) override;

    ULongT GetData() const { return m_Value; }
    void SetData(ULongT value) { m_Value = value; }

    ULongT m_Value;
};
