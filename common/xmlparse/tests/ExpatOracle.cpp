// test-unit: alone (file-local names shared with other tests)
// The reference runs: libexpat with the handlers that ParseTestSupport
// installs on the system's parser.
#include "common/xmlparse/tests/ExpatOracle.h"

#include <expat.h>

namespace xmlparsetest {

ParseResult expatParse(const std::string& doc, bool ns) {
    using namespace lines;
    XML_Parser parser = ns ? XML_ParserCreateNS(nullptr, '|') : XML_ParserCreate(nullptr);
    ParseResult r;
    XML_SetUserData(parser, &r.events);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    XML_SetProcessingInstructionHandler(parser, onPi);
    XML_SetCommentHandler(parser, onComment);
    XML_SetCdataSectionHandler(parser, onCdataStart, onCdataEnd);
    XML_SetNamespaceDeclHandler(parser, onNsStart, onNsEnd);
    XML_SetNotationDeclHandler(parser, onNotation);
    XML_SetUnparsedEntityDeclHandler(parser, onUnparsed);
    r.ok = XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
    r.code = XML_GetErrorCode(parser);
#if XML_MAJOR_VERSION > 2 || (XML_MAJOR_VERSION == 2 && XML_MINOR_VERSION >= 9)
    // The 64-bit calls, which replace the others from 2.9 on.
    r.line = static_cast<int>(XML_GetCurrentLineNumber64(parser));
    r.column = static_cast<int>(XML_GetCurrentColumnNumber64(parser));
    r.byteIndex = static_cast<long>(XML_GetCurrentByteIndex64(parser));
#else
    r.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
    r.column = static_cast<int>(XML_GetCurrentColumnNumber(parser));
    r.byteIndex = static_cast<long>(XML_GetCurrentByteIndex(parser));
#endif
    XML_ParserFree(parser);
    return r;
}

std::string expatVersion() { return XML_ExpatVersion(); }

}  // namespace xmlparsetest
