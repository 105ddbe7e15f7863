// Plain text conversions of the preference classes: function objects
// without data (only env_FunStrToIntC has a virtual destructor and a field).
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// "True" or "Yes" true, "False" or "No" false (ignoring case); otherwise,
// the empty text included, the default.
struct env_FunStrToBoolC {
    BooleanT operator()(const StringC& p_Text, BooleanT p_Default) const;
};

// "True" or "False".
struct env_FunBoolToStrC {
    StringC operator()(BooleanT p_Value) const;
};

// True when every character is a decimal digit (so for the empty text too).
struct env_FunIsIntegerC {
    BooleanT operator()(const StringC& p_Text) const;
};

// The default for an empty text or one not all digits; otherwise the number
// with base detection ("0x" hexadecimal, "0b" binary, a leading "0" octal),
// cut to 32 bits. So "010" reads 8 and "09" reads 0.
class env_FunStrToIntC {
  public:
    virtual ~env_FunStrToIntC() {}
    int operator()(const StringC& p_Text, int p_Default) const;

  private:
    env_FunIsIntegerC m_fIsInteger;
};

// What the readers of a number setting take from its text: the number
// (with the base detection of StringC::asLongLong), what its leading digits
// give when other characters follow, the default when it has no digits (the
// empty text included). p_Number, when given, is set to whether the text
// is a number as it stands.
struct env_FunNumberTakenC {
    LongLongT operator()(const StringC& p_Text, LongLongT p_Default, BooleanT* p_Number = nullptr) const;
};

// The number in decimal.
struct env_IntToStrC {
    StringC operator()(ssize_t p_Value) const;
};

// The text with the escape character put before every character of the set.
struct env_FunEscapeC {
    StringC operator()(const StringC& p_Text, const StringC& p_Special, UCS4T p_Escape) const;
};

// The text with every character of the set replaced by the escape character
// and the character's code in lower-case hexadecimal, at least two digits.
struct env_FunAsciiEscapeC {
    StringC operator()(const StringC& p_Text, const StringC& p_Special, UCS4T p_Escape) const;
};

// The first p_Start characters, the replacement, then the text from
// p_Start + p_Length on. Positions past the end count as the end.
struct env_FunReplaceInStr {
    StringC operator()(const StringC& p_Text, size_t p_Start, size_t p_Length,
                       const StringC& p_Replacement) const;
};

// The text in lower case.
struct env_FunToLower {
    StringC operator()(const StringC& p_Text) const;
};

// The character index of the first occurrence of the part, or -1.
struct env_FunStrInStr {
    ssize_t operator()(const StringC& p_Text, const StringC& p_Part) const;
};
