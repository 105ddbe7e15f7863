// BinaryRegValueC: a binary registry value.
#pragma once

#include <string>

#include "common/reglib/RegValueC.h"

// Text form: two upper-case hexadecimal digits per byte, no separators; a
// pair that is not two hexadecimal digits reads as 0 and an odd last digit
// is not counted. Stored as its text form.
class BinaryRegValueC : public RegValueC {
public:
    // No data; the argument is not used.
    explicit BinaryRegValueC(ULongT unused);
    ~BinaryRegValueC() override;

    JexResultT SetRegValue(ConfRegKeyT key, JexStringT name) override;
    JexResultT GetRegValue(ConfRegKeyT key, JexStringT name) override;
    JexResultT GetData(JexStringT* text) override;
    JexResultT SetData(JexStringT text) override;

    // The container's own bytes (null when empty); *length gets their count.
    BYTE* GetData(int* length) const;
    // A copy of length bytes replaces the data.
    void SetData(BYTE* bytes, int length);

    BYTE* m_Value;
    S32BitT m_Len;

private:
    std::string HexText() const;
};
