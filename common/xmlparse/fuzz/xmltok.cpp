// Fuzzes the tokenizer: every scanner of the one-byte, UTF-16LE and
// UTF-16BE records (plain and namespace-aware), detection, and the
// operations the parser runs on accepted tokens. The input is copied to a
// buffer of its own size so that any read past the range is caught.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/xmlparse/XmlEncoding.h"
#include "common/xmlparse/XmlTokInternal.h"

namespace {

const ENCODING* const c_Records[] = {
    &utf8_encoding.enc, &utf8_encoding_ns.enc, &little2_encoding.enc, &little2_encoding_ns.enc,
    &big2_encoding.enc, &big2_encoding_ns.enc, &latin1_encoding.enc,  &internal_utf8_encoding.enc,
};

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Converts the whole range through small output buffers; every call must
// make progress on accepted text.
void convertAll(const ENCODING* enc, const char* ptr, const char* end) {
    const char* from = ptr;
    while (from < end) {
        char out[4];
        char* to = out;
        const char* before = from;
        enc->utf8Convert(enc, &from, end, &to, out + sizeof(out));
        check(from > before && from <= end && to <= out + sizeof(out));
    }
    for (from = ptr; from < end;) {
        unsigned short out[2];
        unsigned short* to = out;
        const char* before = from;
        enc->utf16Convert(enc, &from, end, &to, out + 2);
        check(from > before && from <= end && to <= out + 2);
    }
}

void scanLiteral(const ENCODING* enc, int which, const char* ptr, const char* end) {
    while (ptr < end) {
        const char* next = nullptr;
        int tok = enc->literalScanners[which](enc, ptr, end, &next);
        if (tok <= 0) return;
        check(next > ptr && next <= end);
        ptr = next;
    }
}

void startTag(const ENCODING* enc, const char* ptr, const char* end) {
    size_t m = static_cast<size_t>(enc->minBytesPerChar);
    ATTRIBUTE atts[4];
    size_t n = enc->getAtts(enc, ptr, end, 4, atts);
    if (n > 4) {
        std::vector<ATTRIBUTE> all(n);
        check(enc->getAtts(enc, ptr, end, n, all.data()) == n);
    }
    for (size_t i = 0; i < n && i < 4; ++i) {
        check(atts[i].name > ptr && atts[i].valueEnd < end && atts[i].valuePtr <= atts[i].valueEnd);
        scanLiteral(enc, XML_ATTRIBUTE_VALUE_LITERAL, atts[i].valuePtr, atts[i].valueEnd);
        check(enc->sameName(enc, atts[i].name, atts[i].name) == 1);
        check(atts[i].nameEnd == atts[i].name + enc->nameLength(enc, atts[i].name));
    }
    int len = enc->nameLength(enc, ptr + m);
    check(len > 0 && ptr + m + len < end);
    check(enc->sameName(enc, ptr + m, ptr + m) == 1);
    enc->nameMatchesAscii(enc, ptr + m, "a");
    check(enc->skipS(enc, ptr + m + len) < end);
}

// The content scanner that records attributes agrees with the plain one, and
// on a tag with attributes with getAtts.
void recordedAtts(const ENCODING* enc, const char* ptr, const char* end, int tok,
                  const char* next) {
    ATTRIBUTE atts[3];
    ATTRIBUTE_SINK sink = {atts, 3, 0, nullptr};
    const char* recordedNext = nullptr;
    check(enc->contentTokAtts(enc, ptr, end, &recordedNext, &sink) == tok);
    if (tok == XML_TOKEN_PARTIAL || tok == XML_TOKEN_PARTIAL_CHAR || tok == XML_TOKEN_NONE) return;
    check(recordedNext == next);
    const char* name = ptr + enc->minBytesPerChar;
    if (tok == XML_TOKEN_START_TAG_NO_ATTS || tok == XML_TOKEN_EMPTY_ELEMENT_NO_ATTS)
        check(sink.nameEnd == name + enc->nameLength(enc, name) && sink.count == 0);
    if (tok != XML_TOKEN_START_TAG_WITH_ATTS && tok != XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS) return;
    check(sink.nameEnd == name + enc->nameLength(enc, name));
    ATTRIBUTE got[3];
    check(enc->getAtts(enc, ptr, next, 3, got) == sink.count);
    for (size_t i = 0; i < sink.count && i < 3; ++i) {
        check(atts[i].name == got[i].name && atts[i].nameEnd == got[i].nameEnd);
        check(atts[i].valuePtr == got[i].valuePtr && atts[i].valueEnd == got[i].valueEnd);
        check(atts[i].normalized == got[i].normalized);
    }
}

void onToken(const ENCODING* enc, int tok, const char* ptr, const char* next) {
    size_t m = static_cast<size_t>(enc->minBytesPerChar);
    POSITION pos = {0, 0};
    enc->updatePosition(enc, ptr, next, &pos);
    const char* bad = nullptr;
    switch (tok) {
        case XML_TOKEN_START_TAG_WITH_ATTS:
        case XML_TOKEN_START_TAG_NO_ATTS:
        case XML_TOKEN_EMPTY_ELEMENT_WITH_ATTS:
        case XML_TOKEN_EMPTY_ELEMENT_NO_ATTS:
            startTag(enc, ptr, next);
            break;
        case XML_TOKEN_CHAR_REF: {
            int c = enc->charRefNumber(enc, ptr);
            check(c >= -1 && c < 0x110000);
            break;
        }
        case XML_TOKEN_ENTITY_REF:
            enc->predefinedEntityName(enc, ptr + m, next - m);
            break;
        case XML_TOKEN_LITERAL:
            enc->isPublicId(enc, ptr, next, &bad);
            scanLiteral(enc, XML_ENTITY_VALUE_LITERAL, ptr + m, next - m);
            break;
        case XML_TOKEN_XML_DECL: {
            const char* version = nullptr;
            const char* name = nullptr;
            const ENCODING* named = nullptr;
            int standalone = -1;
            XmlParseXmlDecl(0, enc, ptr, next, &bad, &version, &name, &named, &standalone);
            XmlParseXmlDeclNS(1, enc, ptr, next, &bad, &version, &name, &named, &standalone);
            break;
        }
        case XML_TOKEN_NAME:
        case XML_TOKEN_PREFIXED_NAME:
        case XML_TOKEN_NMTOKEN:
            check(enc->nameLength(enc, ptr) == next - ptr);
            enc->nameMatchesAscii(enc, ptr, "ELEMENT");
            break;
        default:
            break;
    }
    convertAll(enc, ptr, next);
}

void scanAll(const ENCODING* enc, int state, const char* ptr, const char* end) {
    while (ptr < end) {
        const char* next = nullptr;
        int tok = enc->scanners[state](enc, ptr, end, &next);
        if (state == XML_CONTENT_STATE) recordedAtts(enc, ptr, end, tok, next);
        if (tok <= 0) {
            if (tok == XML_TOKEN_INVALID) check(next >= ptr && next < end);
            return;
        }
        check(next >= ptr && next <= end);
        if (tok == XML_TOKEN_INSTANCE_START) {
            check(next == ptr);
            state = XML_CONTENT_STATE;
            continue;
        }
        check(next > ptr);
        onToken(enc, tok, ptr, next);
        if (tok == XML_TOKEN_CDATA_SECT_OPEN) state = XML_CDATA_SECTION_STATE;
        if (tok == XML_TOKEN_CDATA_SECT_CLOSE) state = XML_CONTENT_STATE;
        ptr = next;
    }
}

void detect(const char* ptr, const char* end, int state, const char* name) {
    INIT_ENCODING init;
    const ENCODING* enc = nullptr;
    if (!XmlInitEncoding(&init, &enc, name)) return;
    const char* next = nullptr;
    int tok = enc->scanners[state](enc, ptr, end, &next);
    if (enc == &init.initEnc) return;  // more bytes needed
    if (tok == XML_TOKEN_BOM) ptr = next;
    scanAll(enc, state, ptr, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    unsigned sel = data[0];
    std::vector<char> buf(data + 1, data + size);
    const char* ptr = buf.data();
    const char* end = ptr + buf.size();
    const ENCODING* enc = c_Records[sel % 8];
    int mode = static_cast<int>((sel >> 3) % 6);
    if (mode < 3) {
        scanAll(enc, mode, ptr, end);
    } else if (mode < 5) {
        scanLiteral(enc, mode - 3, ptr, end);
    } else {
        static const char* const names[] = {nullptr, "UTF-16", "ISO-8859-1", "UTF-16LE"};
        detect(ptr, end, (sel >> 6) & 1, names[(sel >> 7) & 1 ? 1 : 0]);
        detect(ptr, end, XML_CONTENT_STATE, names[2 + ((sel >> 6) & 1)]);
    }
    return 0;
}
