// The reference runs: libexpat with the handlers that ParseTestSupport
// installs on the system's parser, recording lines of the same form.
#include "common/xmlparse/tests/ExpatOracle.h"

#include <expat.h>

namespace xmlparsetest {

namespace {

std::vector<std::string>& eventsOf(void* userData) {
    return *static_cast<std::vector<std::string>*>(userData);
}

std::string orNull(const XML_Char* s) { return s ? s : "(null)"; }

void onStart(void* userData, const XML_Char* name, const XML_Char** atts) {
    std::string line = std::string("S:") + name;
    for (const XML_Char** a = atts; *a; a += 2) line += std::string(" ") + a[0] + "=" + a[1];
    eventsOf(userData).push_back(line);
}

void onEnd(void* userData, const XML_Char* name) {
    eventsOf(userData).push_back(std::string("E:") + name);
}

void onText(void* userData, const XML_Char* s, int len) {
    std::vector<std::string>& events = eventsOf(userData);
    if (!events.empty() && events.back().compare(0, 2, "T:") == 0) {
        events.back().append(s, static_cast<size_t>(len));
        return;
    }
    events.push_back("T:" + std::string(s, static_cast<size_t>(len)));
}

void onPi(void* userData, const XML_Char* target, const XML_Char* data) {
    eventsOf(userData).push_back(std::string("PI:") + target + "|" + data);
}

void onComment(void* userData, const XML_Char* data) {
    eventsOf(userData).push_back(std::string("C:") + data);
}

void onCdataStart(void* userData) { eventsOf(userData).push_back("CS"); }
void onCdataEnd(void* userData) { eventsOf(userData).push_back("CE"); }

void onNsStart(void* userData, const XML_Char* prefix, const XML_Char* uri) {
    eventsOf(userData).push_back("NS:" + orNull(prefix) + "=" + orNull(uri));
}

void onNsEnd(void* userData, const XML_Char* prefix) {
    eventsOf(userData).push_back("NE:" + orNull(prefix));
}

void onNotation(void* userData, const XML_Char* name, const XML_Char* base,
                const XML_Char* systemId, const XML_Char* publicId) {
    eventsOf(userData).push_back("N:" + orNull(name) + "|" + orNull(base) + "|" +
                                 orNull(systemId) + "|" + orNull(publicId));
}

void onUnparsed(void* userData, const XML_Char* name, const XML_Char* base,
                const XML_Char* systemId, const XML_Char* publicId, const XML_Char* notation) {
    eventsOf(userData).push_back("U:" + orNull(name) + "|" + orNull(base) + "|" +
                                 orNull(systemId) + "|" + orNull(publicId) + "|" +
                                 orNull(notation));
}

}  // namespace

OracleResult expatParse(const std::string& doc, bool ns) {
    XML_Parser parser = ns ? XML_ParserCreateNS(nullptr, '|') : XML_ParserCreate(nullptr);
    OracleResult r;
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
    r.line = static_cast<int>(XML_GetCurrentLineNumber(parser));
    r.column = static_cast<int>(XML_GetCurrentColumnNumber(parser));
    r.byteIndex = static_cast<long>(XML_GetCurrentByteIndex(parser));
    XML_ParserFree(parser);
    return r;
}

}  // namespace xmlparsetest
