// StringRegValueC: a plain, expandable or multi-string registry value.
#pragma once

#include <string>

#include "common/reglib/RegValueC.h"

// Text form: the text itself; for a multi-string its strings joined by ","
// with every "," and "\" inside a string preceded by "\". Store form: the
// text with a zero byte; for a multi-string each string zero-ended and one
// more zero byte.
class StringRegValueC : public RegValueC {
public:
    enum RegTypeT { TYPE_SZ = 0, TYPE_MULTI_SZ = 1, TYPE_EXPAND_SZ = 2 };

    explicit StringRegValueC(RegTypeT type);
    StringRegValueC(const StringC& text, RegTypeT type);
    ~StringRegValueC() override;

    JexResultT SetRegValue(ConfRegKeyT key, JexStringT name) override;
    JexResultT GetRegValue(ConfRegKeyT key, JexStringT name) override;
    JexResultT GetData(JexStringT* text) override;
    JexResultT SetData(JexStringT text) override;

    virtual RegTypeT& Type() { return m_Type; }

    StringC GetData() const { return m_Value; }
    void SetData(StringC text);

protected:
    // 7, 2 or 1.
    virtual ULongT WinType();
    // 0 without a store form; 1 for a plain string; the strings of a multi-string.
    ULongT NumberStrings() const;

public:
    StringC m_Value;
    RegTypeT m_Type;
    BYTE* m_RawData;
    ULongT m_Len;

private:
    // Replaces the store form by the one of m_Value.
    void MakeRawData();
};

// The store form of a multi-string's text form, two zero bytes at the end.
std::string RegMultiSzUnquote(const char* text, size_t length);
// The text form of length bytes of a multi-string's store form (the last
// two zero bytes not included in length); the empty text for length 0.
std::string RegMultiSzQuote(const BYTE* data, size_t length);
