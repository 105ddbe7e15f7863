#pragma once
// Internals shared by the tokenizer's sources: byte classes, the one-byte
// record layout, encoding indices and the built-in records.

#include <cstddef>

#include "common/xmlparse/XmlTok.h"

// Byte classes held in normal_encoding::type. LEAD2..LEAD4 are consecutive:
// class - 3 is the length in bytes of the character a lead byte begins.
enum {
    BYTE_NONXML,
    BYTE_MALFORMED,
    BYTE_LT,
    BYTE_AMP,
    BYTE_RSQB,
    BYTE_LEAD2,
    BYTE_LEAD3,
    BYTE_LEAD4,
    BYTE_TRAIL,
    BYTE_CR,
    BYTE_LF,
    BYTE_GT,
    BYTE_QUOT,
    BYTE_APOS,
    BYTE_EQUALS,
    BYTE_QUEST,
    BYTE_EXCL,
    BYTE_SOLIDUS,
    BYTE_SEMI,
    BYTE_NUMBER_SIGN,
    BYTE_LSQB,
    BYTE_SPACE,
    BYTE_NAME_START,
    BYTE_COLON,
    BYTE_HEX,
    BYTE_DIGIT,
    BYTE_NAME,
    BYTE_MINUS,
    BYTE_OTHER,
    BYTE_NONASCII,
    BYTE_PERCENT,
    BYTE_LPAR,
    BYTE_RPAR,
    BYTE_ASTERISK,
    BYTE_PLUS,
    BYTE_COMMA,
    BYTE_VERBAR
};

inline bool isLeadType(int t) { return t >= BYTE_LEAD2 && t <= BYTE_LEAD4; }
inline size_t leadLength(int t) { return static_cast<size_t>(t - 3); }

// Check of the multi-byte character at p (its length is in the name).
typedef int (*MULTIBYTE_CHECK)(const ENCODING* enc, const char* p);

// Every built-in and run-time record.
struct normal_encoding {
    ENCODING enc;
    unsigned char type[256];  // UTF-16: class of a unit whose high byte is 0
    MULTIBYTE_CHECK isName2, isName3, isName4;
    MULTIBYTE_CHECK isNmstrt2, isNmstrt3, isNmstrt4;
    MULTIBYTE_CHECK isInvalid2, isInvalid3, isInvalid4;
    // One-byte record whose bytes 0x20..0x7F are characters of their ASCII
    // classes (":" may be BYTE_COLON) and whose multi-byte characters hold
    // no byte below 0x80: the scanners may skip such bytes a word at a time.
    bool asciiPlain;
};

inline const normal_encoding* asNormal(const ENCODING* enc) {
    return reinterpret_cast<const normal_encoding*>(enc);
}

// -1 for a code point that is no XML character, else c.
int checkCharRefNumber(int c);

// Encoding indices: position in encodingNames, encodings and encodingsNS.
enum {
    ISO_8859_1_ENC,
    US_ASCII_ENC,
    UTF_8_ENC,
    UTF_16_ENC,
    UTF_16BE_ENC,
    UTF_16LE_ENC,
    NO_ENC,
    ENCODING_COUNT
};
constexpr int UNKNOWN_ENC = -1;

// Index of a recognised encoding name (ASCII case ignored), NO_ENC for null,
// UNKNOWN_ENC otherwise.
int getEncodingIndex(const char* name);
// ASCII-case-insensitive equality of two zero-terminated strings.
int streqci(const char* s1, const char* s2);

extern const normal_encoding utf8_encoding, utf8_encoding_ns;
extern const normal_encoding internal_utf8_encoding, internal_utf8_encoding_ns;
extern const normal_encoding latin1_encoding, latin1_encoding_ns;
extern const normal_encoding ascii_encoding, ascii_encoding_ns;
extern const normal_encoding little2_encoding, little2_encoding_ns;
extern const normal_encoding internal_little2_encoding, internal_little2_encoding_ns;
extern const normal_encoding big2_encoding, big2_encoding_ns;
extern const normal_encoding internal_big2_encoding, internal_big2_encoding_ns;

// Built-in record of each encoding index (plain and namespace-aware).
extern const ENCODING* const encodings[ENCODING_COUNT];
extern const ENCODING* const encodingsNS[ENCODING_COUNT];
