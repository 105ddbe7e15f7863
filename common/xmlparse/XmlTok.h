#pragma once
// Byte tokenizer of the event-driven XML parser.
//
// Every operation is a pure function of an encoding record and a byte range
// in the entity's own encoding: nothing is converted, copied or allocated and
// nothing is kept between calls. The parser reaches the operations only
// through the ENCODING record it holds (see XmlEncoding.h for how a record is
// chosen).

#include <cstddef>
#include <cstdint>

// Token kinds: the result of every scanner.
//
// For a kind >= 1 the token is [ptr, *nextTokPtr). For XML_TOKEN_INVALID
// *nextTokPtr is the offending character. For the negative kinds *nextTokPtr
// is not written; the caller keeps the bytes and scans again with more input.
constexpr int XML_TOKEN_TRAILING_RSQB = -5;  // "]" or "]]" ends the range (content)
constexpr int XML_TOKEN_NONE = -4;           // the range is empty
constexpr int XML_TOKEN_TRAILING_CR = -3;    // a CR ends the range; an LF may follow
constexpr int XML_TOKEN_PARTIAL_CHAR = -2;   // the range ends inside a multi-byte character
constexpr int XML_TOKEN_PARTIAL = -1;        // the range ends inside a token
constexpr int XML_TOKEN_INVALID = 0;         // not well-formed at *nextTokPtr
constexpr int XML_TOKEN_START_TAG_WITH_ATTS = 1;
constexpr int XML_TOKEN_START_TAG_NO_ATTS = 2;
constexpr int XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS = 3;
constexpr int XML_TOKEN_EMPTY_ELEMENT_NO_ATTS = 4;
constexpr int XML_TOKEN_END_TAG = 5;
constexpr int XML_TOKEN_DATA_CHARS = 6;    // a run of character data
constexpr int XML_TOKEN_DATA_NEWLINE = 7;  // one line break: LF, CR or CR LF
constexpr int XML_TOKEN_CDATA_SECT_OPEN = 8;
constexpr int XML_TOKEN_ENTITY_REF = 9;  // "&" name ";"
constexpr int XML_TOKEN_CHAR_REF = 10;   // "&#" digits ";" or "&#x" hex digits ";"
constexpr int XML_TOKEN_PI = 11;
constexpr int XML_TOKEN_XML_DECL = 12;  // XML declaration or text declaration
constexpr int XML_TOKEN_COMMENT = 13;
constexpr int XML_TOKEN_BOM = 14;  // byte-order mark (only from encoding detection)
constexpr int XML_TOKEN_PROLOG_S = 15;
constexpr int XML_TOKEN_DECL_OPEN = 16;  // "<!" and a keyword
constexpr int XML_TOKEN_DECL_CLOSE = 17;
constexpr int XML_TOKEN_NAME = 18;
constexpr int XML_TOKEN_NMTOKEN = 19;
constexpr int XML_TOKEN_POUND_NAME = 20;  // "#" and a name
constexpr int XML_TOKEN_OR = 21;
constexpr int XML_TOKEN_PERCENT = 22;  // "%" followed by white space or "%"
constexpr int XML_TOKEN_OPEN_PAREN = 23;
constexpr int XML_TOKEN_CLOSE_PAREN = 24;
constexpr int XML_TOKEN_OPEN_BRACKET = 25;
constexpr int XML_TOKEN_CLOSE_BRACKET = 26;
constexpr int XML_TOKEN_LITERAL = 27;  // a quoted literal, both quotes included
constexpr int XML_TOKEN_PARAM_ENTITY_REF = 28;
constexpr int XML_TOKEN_INSTANCE_START = 29;  // empty token at the "<" of the root element
constexpr int XML_TOKEN_NAME_QUESTION = 30;
constexpr int XML_TOKEN_NAME_ASTERISK = 31;
constexpr int XML_TOKEN_NAME_PLUS = 32;
constexpr int XML_TOKEN_COND_SECT_OPEN = 33;
constexpr int XML_TOKEN_COND_SECT_CLOSE = 34;
constexpr int XML_TOKEN_CLOSE_PAREN_QUESTION = 35;
constexpr int XML_TOKEN_CLOSE_PAREN_ASTERISK = 36;
constexpr int XML_TOKEN_CLOSE_PAREN_PLUS = 37;
constexpr int XML_TOKEN_COMMA = 38;
constexpr int XML_TOKEN_ATTRIBUTE_VALUE_S = 39;  // one white-space character
constexpr int XML_TOKEN_CDATA_SECT_CLOSE = 40;
constexpr int XML_TOKEN_PREFIXED_NAME = 41;  // namespace-aware records only

// Index into ENCODING::scanners.
constexpr int XML_PROLOG_STATE = 0;
constexpr int XML_CONTENT_STATE = 1;
constexpr int XML_CDATA_SECTION_STATE = 2;
// Index into ENCODING::literalScanners.
constexpr int XML_ATTRIBUTE_VALUE_LITERAL = 0;
constexpr int XML_ENTITY_VALUE_LITERAL = 1;

// Line and column counts; the caller chooses the origin and adds the counts
// of each stretch of text through updatePosition.
struct POSITION {
    uint64_t lineNumber;
    uint64_t columnNumber;
};

// One attribute of a start tag, filled by getAtts. Pointers are into the
// caller's text.
struct ATTRIBUTE {
    const char* name;      // first byte of the attribute name
    const char* nameEnd;   // just after the name
    const char* valuePtr;  // first byte of the value, just after the opening quote
    const char* valueEnd;  // the closing quote
    char normalized;       // 1: the raw value can be used unchanged; 0: it must be normalised
};

// Where the content scanner records the end of a start tag's element name
// and its attributes as getAtts would: the first max into atts, all of them
// counted.
struct ATTRIBUTE_SINK {
    ATTRIBUTE* atts;
    size_t max;
    size_t count;
    const char* nameEnd;
};

struct ENCODING;

// scanner(enc, ptr, end, nextTokPtr) scans [ptr, end) and returns a token kind.
typedef int (*SCANNER)(const ENCODING* enc, const char* ptr, const char* end,
                       const char** nextTokPtr);

// Converters advance *fromP and *toP over the whole characters that fit; a
// call that converts nothing is no error (the caller makes room or is done).
typedef void (*UTF8_CONVERTER)(const ENCODING* enc, const char** fromP, const char* fromLim,
                               char** toP, const char* toLim);
typedef void (*UTF16_CONVERTER)(const ENCODING* enc, const char** fromP, const char* fromLim,
                                unsigned short** toP, const unsigned short* toLim);

// An encoding record: a table of operations plus a few properties. The name
// operations, getAtts and charRefNumber run on text a scanner has accepted.
struct ENCODING {
    SCANNER scanners[3];         // by XML_*_STATE: prologTok, contentTok, cdataSectionTok
    SCANNER literalScanners[2];  // by XML_*_LITERAL: attributeValueTok, entityValueTok
    // contentTok that also records into *sink (count 0 on entry) the name end
    // and the attributes of a start or empty-element tag; their values are
    // complete for those token kinds only. Null in the detection record.
    int (*contentTokAtts)(const ENCODING* enc, const char* ptr, const char* end,
                          const char** nextTokPtr, ATTRIBUTE_SINK* sink);
    // 1 when the names at ptr1 and ptr2 are equal, else 0.
    int (*sameName)(const ENCODING* enc, const char* ptr1, const char* ptr2);
    // 1 when the name at ptr equals the zero-terminated ASCII string s.
    int (*nameMatchesAscii)(const ENCODING* enc, const char* ptr, const char* s);
    // Length in bytes of the name at ptr (colons included).
    int (*nameLength)(const ENCODING* enc, const char* ptr);
    // First position at or after ptr that is not SPACE, CR or LF.
    const char* (*skipS)(const ENCODING* enc, const char* ptr);
    // Attributes of the start tag from its "<" at ptr to end (past its ">");
    // fills at most attsMax entries and returns the full count, which may
    // exceed attsMax.
    size_t (*getAtts)(const ENCODING* enc, const char* ptr, const char* end, size_t attsMax,
                      ATTRIBUTE* atts);
    // Code point of the character reference whose "&" is at ptr, or -1.
    int (*charRefNumber)(const ENCODING* enc, const char* ptr);
    // 60, 62, 38, 34 or 39 for "lt", "gt", "amp", "quot", "apos" in [ptr, end), else 0.
    int (*predefinedEntityName)(const ENCODING* enc, const char* ptr, const char* end);
    // Advances pos over the characters of [ptr, end).
    void (*updatePosition)(const ENCODING* enc, const char* ptr, const char* end, POSITION* pos);
    // ptr: the opening quote; end: just after the closing quote. 1 when every
    // character between may stand in a public identifier, else 0 with
    // *badPtr at the first that may not.
    int (*isPublicId)(const ENCODING* enc, const char* ptr, const char* end, const char** badPtr);
    UTF8_CONVERTER utf8Convert;
    UTF16_CONVERTER utf16Convert;
    int minBytesPerChar;  // 1 for one-byte and run-time encodings, 2 for UTF-16
    char isUtf8;          // the text is UTF-8 already
    char isUtf16;         // the text is 16-bit units in the machine's byte order already
};
