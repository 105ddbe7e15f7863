// test-unit: alone (file-local names shared with other tests)
#include "common/xmlparse/tests/ParseTestSupport.h"

#include <cstring>

namespace xmlparsetest {

namespace {

ParseResult finish(XML_Parser parser, bool ok, std::vector<std::string>& events) {
    ParseResult r;
    r.ok = ok;
    r.code = XML_GetErrorCode(parser);
    r.line = XML_GetCurrentLineNumber(parser);
    r.column = XML_GetCurrentColumnNumber(parser);
    r.byteIndex = XML_GetCurrentByteIndex(parser);
    r.events = events;
    return r;
}

int feed(XML_Parser parser, const std::string& piece, bool isFinal, bool ownBuffer) {
    const int len = static_cast<int>(piece.size());
    if (!ownBuffer) return XML_Parse(parser, piece.data(), len, isFinal);
    void* buf = XML_GetBuffer(parser, len);
    if (!buf) return 0;
    if (len) memcpy(buf, piece.data(), piece.size());
    return XML_ParseBuffer(parser, len, isFinal);
}

XML_Parser makeParser(const ParseOptions& options) {
    return options.ns ? XML_ParserCreateNS(options.encoding, options.separator)
                      : XML_ParserCreate(options.encoding);
}

}  // namespace

void installRecorder(XML_Parser parser, const ParseOptions& options) {
    using namespace lines;
    if (options.elements) XML_SetElementHandler(parser, onStart, onEnd);
    if (options.characterData) XML_SetCharacterDataHandler(parser, onText);
    XML_SetProcessingInstructionHandler(parser, onPi);
    XML_SetCommentHandler(parser, onComment);
    XML_SetCdataSectionHandler(parser, onCdataStart, onCdataEnd);
    XML_SetNamespaceDeclHandler(parser, onNsStart, onNsEnd);
    XML_SetNotationDeclHandler(parser, onNotation);
    XML_SetUnparsedEntityDeclHandler(parser, onUnparsed);
    if (options.defaultExpand)
        XML_SetDefaultHandlerExpand(parser, onDefault);
    else if (options.defaultHandler)
        XML_SetDefaultHandler(parser, onDefault);
    if (options.hook) XML_SetEntityRefHandler(parser, options.hook);
    if (options.notStandalone) XML_SetNotStandaloneHandler(parser, options.notStandalone);
    if (options.externalEntityRef)
        XML_SetExternalEntityRefHandler(parser, options.externalEntityRef);
}

ParseResult parsePieces(const std::vector<std::string>& pieces, const ParseOptions& options) {
    XML_Parser parser = makeParser(options);
    std::vector<std::string> events;
    XML_SetUserData(parser, &events);
    installRecorder(parser, options);
    bool ok = true;
    for (size_t i = 0; ok && i < pieces.size(); i++)
        ok = feed(parser, pieces[i], i + 1 == pieces.size(), options.ownBuffer) != 0;
    ParseResult r = finish(parser, ok, events);
    XML_ParserFree(parser);
    return r;
}

ParseResult parseDoc(const std::string& doc, size_t chunk, const ParseOptions& options) {
    std::vector<std::string> pieces;
    if (chunk == 0) {
        pieces.push_back(doc);
    } else {
        for (size_t i = 0; i < doc.size(); i += chunk) pieces.push_back(doc.substr(i, chunk));
    }
    pieces.push_back(std::string());
    return parsePieces(pieces, options);
}

std::string toUtf16(const std::string& utf8, bool bigEndian) {
    std::string out;
    auto unit = [&](unsigned u) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned cp;
        size_t n;
        if (c < 0x80)
            cp = c, n = 1;
        else if (c < 0xE0)
            cp = c & 0x1F, n = 2;
        else if (c < 0xF0)
            cp = c & 0x0F, n = 3;
        else
            cp = c & 0x07, n = 4;
        for (size_t k = 1; k < n && i + k < utf8.size(); k++)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

}  // namespace xmlparsetest
