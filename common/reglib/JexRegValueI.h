// JexRegValueI: a registry value object that reads and writes itself under
// an open key and converts its data to and from a text form.
#pragma once

#include "common/comlib/IUnknown.h"
#include "common/confapi/api/ConfRegTypes.h"

// {9C6BC631-EFF3-11D3-9A00-004005E12D13}
inline constexpr JEXGUID IID_JexRegValue = {
    0x9C6BC631, 0xEFF3, 0x11D3, {0x9A, 0x00, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};

// Seven slots in this order (a binary interface). Results are 0 or a
// registry code (0xE0A6xxxx) sign-extended: test them with succeeded().
class JexRegValueI : public IUnknown {
public:
    // Writes the data as the value name under the open key.
    virtual JexResultT SetRegValue(ConfRegKeyT key, JexStringT name) = 0;
    // Reads the value name under the open key; a failure keeps the data.
    virtual JexResultT GetRegValue(ConfRegKeyT key, JexStringT name) = 0;
    // The text form in a copy the caller frees with JexStringTC::FreeJexStringT.
    virtual JexResultT GetData(JexStringT* text) = 0;
    virtual JexResultT SetData(JexStringT text) = 0;

protected:
    ~JexRegValueI() = default;
};
