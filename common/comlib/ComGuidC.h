// ComGuidC: an identifier value with its text and binary forms.
#pragma once

#include "common/comlib/JEXGUID.h"
#include "common/comlib/JexTypes.h"
#include "common/string/api/StringC.h"

// The fields of JEXGUID under their own names, in the same order and with no
// virtual functions, so the value may stand where the record is laid out.
class ComGuidC {
public:
    // The null identifier.
    ComGuidC() { SetNull(); }
    ComGuidC(U32BitT d1, U16BitT d2, U16BitT d3, U8BitT b0, U8BitT b1, U8BitT b2, U8BitT b3,
             U8BitT b4, U8BitT b5, U8BitT b6, U8BitT b7);
    ComGuidC(const JexGuidT& g);
    ComGuidC(const ComGuidC& other) = default;
    // Reads the 16-byte binary form (see toBinary).
    explicit ComGuidC(const U8BitT* bytes);

    ComGuidC& operator=(const ComGuidC& other) = default;
    ComGuidC& operator=(const JexGuidT& g);

    operator JexGuidT() const;

    // Data1, Data2 and Data3 big-endian, then Data4: 16 bytes, the same on
    // every host.
    void toBinary(U8BitT* out) const;

    // Parses "{8-4-4-2 2-2 2 2 2 2 2}" hexadecimal fields (upper or lower
    // case, each field may be shorter); text after the last field is
    // ignored. 0, or 0x80000006 with every field zero.
    JexResultT fromSys8(const char* text);
    // fromSys8 of the text in the system 8-bit encoding.
    JexResultT fromString(const StringC& text);

    // "{00112233-4455-6677-8899-AABBCCDDEEFF}".
    operator StringC() const;
    // The bytes of a little-endian memory image:
    // "33221100-5544-7766-8899-AABBCCDDEEFF".
    StringC ReportUrlString() const;
    // "0x00112233445566778899AABBCCDDEEFF".
    StringC SqlString() const;

    BooleanT operator==(const ComGuidC& other) const;
    BooleanT operator!=(const ComGuidC& other) const { return !(*this == other); }
    BooleanT operator==(const JexGuidT& other) const { return *this == ComGuidC(other); }
    BooleanT operator!=(const JexGuidT& other) const { return !(*this == other); }
    BooleanT IsNull() const;
    void SetNull();

    U32BitT m_Data1;
    U16BitT m_Data2;
    U16BitT m_Data3;
    U8BitT m_Data4[8];
};
