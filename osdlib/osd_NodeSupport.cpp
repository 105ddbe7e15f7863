/*
 * Text and number helpers shared by the node classes. Fields set here are new[] copies or null:
 * osd_SetText replaces them, osd_Held lends them out and osd_FreeText releases them.
 */
#include "osdlib/osd_NodeSupport.h"

#include <climits>
#include <cstring>

// Two static members never share an address, so each class gets a distinct id, valid only within
// the running process.
unsigned long osd_AddressOf(const unsigned long* p_pnId) { return reinterpret_cast<unsigned long>(p_pnId); }

namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool osd_SameName(const char* p_sA, const char* p_sB) {
    if (p_sA == nullptr || p_sB == nullptr) {
        return false;
    }
    for (; *p_sA != '\0' && *p_sB != '\0'; ++p_sA, ++p_sB) {
        if (lower(*p_sA) != lower(*p_sB)) {
            return false;
        }
    }
    // True only if both names ended together; "OS" and "OSX" stop at a NUL and an X and differ.
    return *p_sA == *p_sB;
}

void osd_SetText(char*& p_sField, const char* p_sValue) {
    char* copy = nullptr;
    if (p_sValue != nullptr) {
        const size_t n = std::strlen(p_sValue) + 1;
        copy = new char[n];
        std::memcpy(copy, p_sValue, n);
    }
    // Freed only after the copy is made, so the new value may point into the old text.
    delete[] p_sField;
    p_sField = copy;
}

void osd_FreeText(char*& p_sField) {
    delete[] p_sField;
    p_sField = nullptr;
}

BooleanT osd_Held(const char* p_sField, const char*& p_sOut) {
    p_sOut = p_sField;
    return p_sField != nullptr;
}

// Reads leading digits and ignores what follows: "12KB" gives 12, and text without digits gives 0
// and true. Only null or a number outside the range of long returns false, with the output at 0.
bool osd_ReadNumber(const char* p_sText, long& p_nOut) {
    p_nOut = 0;
    if (p_sText == nullptr) {
        return false;
    }
    while (*p_sText == ' ' || *p_sText == '\t' || *p_sText == '\n' || *p_sText == '\r' ||
           *p_sText == '\v' || *p_sText == '\f') {
        ++p_sText;
    }
    const bool negative = *p_sText == '-';
    if (*p_sText == '-' || *p_sText == '+') {
        ++p_sText;
    }
    // Accumulated as a negative number, so that LONG_MIN fits too.
    long value = 0;
    for (; *p_sText >= '0' && *p_sText <= '9'; ++p_sText) {
        const int digit = *p_sText - '0';
        // Tests before multiplying, as signed overflow is undefined. With a 32-bit long,
        // -214748364 can take a further 8 but not a 9, whose limit is -214748363.
        if (value < (LONG_MIN + digit) / 10) {
            return false;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // LONG_MIN has no positive counterpart.
        if (value == LONG_MIN) {
            return false;
        }
        value = -value;
    }
    p_nOut = value;
    return true;
}

long osd_ReadSize(const char* p_sText) {
    long value = 0;
    return osd_ReadNumber(p_sText, value) ? value : -1;
}

BooleanT osd_IsTrue(const char* p_sText) { return osd_SameName(p_sText, "true"); }

void osd_ReadTextAttributes(Element* p_poElement, std::initializer_list<osd_TextAttributeT> p_Fields) {
    osd_ForEachAttribute(p_poElement, [&p_Fields](const char* p_sName, const char* p_sValue) {
        // Fields whose attribute does not occur keep their value, so callers set them to null
        // first.
        for (const osd_TextAttributeT& field : p_Fields) {
            if (osd_SameName(p_sName, field.m_sName)) {
                osd_SetText(*field.m_psField, p_sValue);
            }
        }
    });
}
