/*
 * Converts between setting texts and truth values or numbers, and escapes, replaces or searches
 * text. The readers report no errors: a text they cannot use gives the caller's default. Lengths
 * and positions count characters of StringC, not bytes.
 */
#include "envlib/env_Conversions.h"

#include <cstdio>

#include "common/string/api/NumberParseCodes.h"
#include "envlib/env_Names.h"

BooleanT env_FunStrToBoolC::operator()(const StringC& p_Text, BooleanT p_Default) const {
    if (p_Text.equalCI(c_sTrue) || p_Text.equalCI(c_sYes)) return 1;
    if (p_Text.equalCI(c_sFalse) || p_Text.equalCI(c_sNo)) return 0;
    return p_Default;
}

StringC env_FunBoolToStrC::operator()(BooleanT p_Value) const {
    return p_Value ? c_sTrue : c_sFalse;
}

BooleanT env_FunIsIntegerC::operator()(const StringC& p_Text) const {
    const size_t n = p_Text.length();
    for (size_t i = 0; i < n; ++i) {
        const UCS4T c = p_Text[static_cast<ssize_t>(i)];
        if (c < '0' || c > '9') return 0;
    }
    return 1;
}

int env_FunStrToIntC::operator()(const StringC& p_Text, int p_Default) const {
    // The empty text needs its own test because m_fIsInteger accepts it. A sign is not a digit, so
    // "-5" gives the default.
    if (p_Text.isEmpty() || !m_fIsInteger(p_Text)) return p_Default;
    // Base detection stops at the first digit its base lacks ("09" is 0).
    ErrorT ignored = 0;
    // Only a leading "0" can change the base here, since the digit test has already turned away
    // 'x' and 'b'.
    return static_cast<int>(static_cast<S32BitT>(p_Text.asLong(&ignored, 0)));
}

LongLongT env_FunNumberTakenC::operator()(const StringC& p_Text, LongLongT p_Default, BooleanT* p_Number) const {
    ErrorT error = 0;
    const LongLongT number = p_Text.asLongLong(&error, 0);
    // Stricter than the result below: "12ab" sets this to false while its leading 12 is still
    // returned.
    if (p_Number != nullptr) *p_Number = error == 0;
    // Too many digits still hand back what they read.
    return error == 0 || error == c_errNumTrailing || error == c_errNumRange ? number : p_Default;
}

StringC env_IntToStrC::operator()(ssize_t p_Value) const {
    // The longest 64-bit value takes 20 characters with its sign, so 32 bytes leave room for the
    // terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%zd", p_Value);
    return StringC(buffer, StringC::CC_ASCII);
}

StringC env_FunEscapeC::operator()(const StringC& p_Text, const StringC& p_Special,
                                   UCS4T p_Escape) const {
    StringC out;
    const size_t n = p_Text.length();
    for (size_t i = 0; i < n; ++i) {
        const UCS4T c = p_Text[static_cast<ssize_t>(i)];
        // The escape character is itself escaped only when p_Special contains it; a caller that
        // wants to undo the escaping has to include it.
        if (p_Special.find(c) >= 0) out += p_Escape;
        out += c;
    }
    return out;
}

StringC env_FunAsciiEscapeC::operator()(const StringC& p_Text, const StringC& p_Special,
                                        UCS4T p_Escape) const {
    StringC out;
    const size_t n = p_Text.length();
    for (size_t i = 0; i < n; ++i) {
        const UCS4T c = p_Text[static_cast<ssize_t>(i)];
        if (p_Special.find(c) < 0) {
            out += c;
            continue;
        }
        char hex[16];
        // Two digits are the minimum, not a fixed width: ',' gives "2c", but U+20AC gives "20ac".
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(c));
        out += p_Escape;
        out += StringC(hex, StringC::CC_ASCII);
    }
    return out;
}

StringC env_FunReplaceInStr::operator()(const StringC& p_Text, size_t p_Start, size_t p_Length,
                                        const StringC& p_Replacement) const {
    const size_t n = p_Text.length();
    const size_t start = p_Start < n ? p_Start : n;
    const size_t rest = n - start;
    // Comparing with the rest avoids adding start and p_Length, which could overflow. For 5
    // characters, start 3 and length 10, the rest is 2 and the end 5.
    const size_t end = start + (p_Length < rest ? p_Length : rest);
    return p_Text.head(start) + p_Replacement + p_Text.substr(end);
}

StringC env_FunToLower::operator()(const StringC& p_Text) const { return p_Text.asLower(); }

ssize_t env_FunStrInStr::operator()(const StringC& p_Text, const StringC& p_Part) const {
    return p_Text.find(p_Part);
}
