// The built-in encoding records, built at compile time, and the tables that
// name them by encoding index.

#include "common/xmlparse/CharPolicies.h"
#include "common/xmlparse/Utf8Checks.h"
#include "common/xmlparse/XmlConverters.h"
#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlScanner.h"

namespace {

enum class Family { Utf8, Latin1, Ascii, Utf16 };

// Class of a byte below 0x80 in the plain external records.
constexpr unsigned char asciiClass(int b) {
    if (b == 0x09 || b == 0x20) return BYTE_SPACE;
    if (b == 0x0A) return BYTE_LF;
    if (b == 0x0D) return BYTE_CR;
    if (b < 0x20) return BYTE_NONXML;
    if ((b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f')) return BYTE_HEX;
    if ((b >= 'G' && b <= 'Z') || (b >= 'g' && b <= 'z')) return BYTE_NAME_START;
    if (b >= '0' && b <= '9') return BYTE_DIGIT;
    switch (b) {
        case '<':
            return BYTE_LT;
        case '&':
            return BYTE_AMP;
        case ']':
            return BYTE_RSQB;
        case '>':
            return BYTE_GT;
        case '"':
            return BYTE_QUOT;
        case '\'':
            return BYTE_APOS;
        case '=':
            return BYTE_EQUALS;
        case '?':
            return BYTE_QUEST;
        case '!':
            return BYTE_EXCL;
        case '/':
            return BYTE_SOLIDUS;
        case ';':
            return BYTE_SEMI;
        case '#':
            return BYTE_NUMBER_SIGN;
        case '[':
            return BYTE_LSQB;
        case '_':
        case ':':
            return BYTE_NAME_START;
        case '.':
            return BYTE_NAME;
        case '-':
            return BYTE_MINUS;
        case '%':
            return BYTE_PERCENT;
        case '(':
            return BYTE_LPAR;
        case ')':
            return BYTE_RPAR;
        case '*':
            return BYTE_ASTERISK;
        case '+':
            return BYTE_PLUS;
        case ',':
            return BYTE_COMMA;
        case '|':
            return BYTE_VERBAR;
        default:
            return BYTE_OTHER;  // $ @ \ ^ ` { } ~ DEL
    }
}

constexpr unsigned char latin1Class(int b) {
    if (b == 0xAA || b == 0xB5 || b == 0xBA) return BYTE_NAME_START;
    if (b >= 0xC0 && b != 0xD7 && b != 0xF7) return BYTE_NAME_START;
    if (b == 0xB7) return BYTE_NAME;
    return BYTE_OTHER;
}

constexpr unsigned char utf8Class(int b) {
    if (b < 0xC0) return BYTE_TRAIL;
    if (b < 0xE0) return BYTE_LEAD2;
    if (b < 0xF0) return BYTE_LEAD3;
    if (b < 0xF5) return BYTE_LEAD4;
    if (b < 0xFE) return BYTE_NONXML;
    return BYTE_MALFORMED;
}

constexpr unsigned char upperClass(Family f, int b) {
    switch (f) {
        case Family::Utf8:
            return utf8Class(b);
        case Family::Ascii:
            return BYTE_NONXML;
        default:
            return latin1Class(b);
    }
}

template <class P>
constexpr void setScanners(ENCODING& e) {
    typedef XmlScanner<P> S;
    e.scanners[XML_PROLOG_STATE] = &S::prologTok;
    e.scanners[XML_CONTENT_STATE] = &S::contentTok;
    e.contentTokAtts = &S::contentTokAtts;
    e.scanners[XML_CDATA_SECTION_STATE] = &S::cdataSectionTok;
    e.literalScanners[XML_ATTRIBUTE_VALUE_LITERAL] = &S::attributeValueTok;
    e.literalScanners[XML_ENTITY_VALUE_LITERAL] = &S::entityValueTok;
    e.sameName = &S::sameName;
    e.nameMatchesAscii = &S::nameMatchesAscii;
    e.nameLength = &S::nameLength;
    e.skipS = &S::skipS;
    e.getAtts = &S::getAtts;
    e.charRefNumber = &S::charRefNumber;
    e.predefinedEntityName = &S::predefinedEntityName;
    e.updatePosition = &S::updatePosition;
    e.isPublicId = &S::isPublicId;
    e.minBytesPerChar = static_cast<int>(P::MINBPC);
}

struct RecordSpec {
    Family family;
    bool ns;        // ":" is BYTE_COLON
    bool internal;  // CR is white space (text normalised by the parser)
    UTF8_CONVERTER toUtf8;
    UTF16_CONVERTER toUtf16;
    char isUtf8;
    char isUtf16;
};

template <class P>
constexpr normal_encoding makeRecord(RecordSpec s) {
    normal_encoding r{};
    setScanners<P>(r.enc);
    r.enc.utf8Convert = s.toUtf8;
    r.enc.utf16Convert = s.toUtf16;
    r.enc.isUtf8 = s.isUtf8;
    r.enc.isUtf16 = s.isUtf16;
    for (int b = 0; b < 256; ++b) r.type[b] = b < 0x80 ? asciiClass(b) : upperClass(s.family, b);
    if (s.ns) r.type[static_cast<unsigned char>(':')] = BYTE_COLON;
    if (s.internal) r.type[0x0D] = BYTE_SPACE;  // CR
    bool utf8 = s.family == Family::Utf8;
    r.isName2 = utf8 ? &utf8_isName2 : &isNever;
    r.isName3 = utf8 ? &utf8_isName3 : &isNever;
    r.isName4 = &isNever;
    r.isNmstrt2 = utf8 ? &utf8_isNmstrt2 : &isNever;
    r.isNmstrt3 = utf8 ? &utf8_isNmstrt3 : &isNever;
    r.isNmstrt4 = &isNever;
    r.isInvalid2 = utf8 ? &utf8_isInvalid2 : &isNever;
    r.isInvalid3 = utf8 ? &utf8_isInvalid3 : &isNever;
    r.isInvalid4 = utf8 ? &utf8_isInvalid4 : &isNever;
    r.asciiPlain = s.family != Family::Utf16;
    return r;
}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr char c_LittleIsNative = 1;
#else
constexpr char c_LittleIsNative = 0;
#endif
constexpr char c_BigIsNative = !c_LittleIsNative;

constexpr RecordSpec utf8Spec(bool ns, bool internal) {
    return {Family::Utf8, ns, internal, &utf8_toUtf8, &utf8_toUtf16, 1, 0};
}
constexpr RecordSpec latin1Spec(bool ns) {
    return {Family::Latin1, ns, false, &latin1_toUtf8, &latin1_toUtf16, 0, 0};
}
constexpr RecordSpec asciiSpec(bool ns) {
    return {Family::Ascii, ns, false, &ascii_toUtf8, &latin1_toUtf16, 1, 0};
}
constexpr RecordSpec little2Spec(bool ns, bool internal) {
    return {Family::Utf16, ns, internal, &little2_toUtf8, &little2_toUtf16, 0, c_LittleIsNative};
}
constexpr RecordSpec big2Spec(bool ns, bool internal) {
    return {Family::Utf16, ns, internal, &big2_toUtf8, &big2_toUtf16, 0, c_BigIsNative};
}

}  // namespace

constexpr normal_encoding utf8_encoding = makeRecord<NormalPolicy>(utf8Spec(false, false));
constexpr normal_encoding utf8_encoding_ns = makeRecord<NormalPolicy>(utf8Spec(true, false));
constexpr normal_encoding internal_utf8_encoding = makeRecord<NormalPolicy>(utf8Spec(false, true));
constexpr normal_encoding internal_utf8_encoding_ns =
    makeRecord<NormalPolicy>(utf8Spec(true, true));
constexpr normal_encoding latin1_encoding = makeRecord<NormalPolicy>(latin1Spec(false));
constexpr normal_encoding latin1_encoding_ns = makeRecord<NormalPolicy>(latin1Spec(true));
constexpr normal_encoding ascii_encoding = makeRecord<NormalPolicy>(asciiSpec(false));
constexpr normal_encoding ascii_encoding_ns = makeRecord<NormalPolicy>(asciiSpec(true));
constexpr normal_encoding little2_encoding = makeRecord<Little2Policy>(little2Spec(false, false));
constexpr normal_encoding little2_encoding_ns = makeRecord<Little2Policy>(little2Spec(true, false));
constexpr normal_encoding internal_little2_encoding =
    makeRecord<Little2Policy>(little2Spec(false, true));
constexpr normal_encoding internal_little2_encoding_ns =
    makeRecord<Little2Policy>(little2Spec(true, true));
constexpr normal_encoding big2_encoding = makeRecord<Big2Policy>(big2Spec(false, false));
constexpr normal_encoding big2_encoding_ns = makeRecord<Big2Policy>(big2Spec(true, false));
constexpr normal_encoding internal_big2_encoding = makeRecord<Big2Policy>(big2Spec(false, true));
constexpr normal_encoding internal_big2_encoding_ns = makeRecord<Big2Policy>(big2Spec(true, true));

const ENCODING* const encodings[ENCODING_COUNT] = {
    &latin1_encoding.enc, &ascii_encoding.enc,   &utf8_encoding.enc, &big2_encoding.enc,
    &big2_encoding.enc,   &little2_encoding.enc, &utf8_encoding.enc};
const ENCODING* const encodingsNS[ENCODING_COUNT] = {
    &latin1_encoding_ns.enc, &ascii_encoding_ns.enc,   &utf8_encoding_ns.enc, &big2_encoding_ns.enc,
    &big2_encoding_ns.enc,   &little2_encoding_ns.enc, &utf8_encoding_ns.enc};

const ENCODING* XmlGetUtf8InternalEncoding(void) { return &internal_utf8_encoding.enc; }
const ENCODING* XmlGetUtf8InternalEncodingNS(void) { return &internal_utf8_encoding_ns.enc; }

const ENCODING* XmlGetUtf16InternalEncoding(void) {
    return c_LittleIsNative ? &internal_little2_encoding.enc : &internal_big2_encoding.enc;
}
const ENCODING* XmlGetUtf16InternalEncodingNS(void) {
    return c_LittleIsNative ? &internal_little2_encoding_ns.enc : &internal_big2_encoding_ns.enc;
}
