#pragma once
// Runs the event-driven parser on a document and records what it reports,
// as one text line per event (EventLines.h).

#include <string>
#include <vector>

#include "common/xmlparse/XmlParse.h"
#include "common/xmlparse/tests/EventLines.h"

namespace xmlparsetest {

struct ParseOptions {
    bool ns = false;
    XML_Char separator = '|';
    const char* encoding = nullptr;
    bool characterData = true;
    bool elements = true;
    bool defaultHandler = false;
    bool defaultExpand = false;  // XML_SetDefaultHandlerExpand instead
    XML_EntityRefHandler hook = nullptr;
    XML_NotStandaloneHandler notStandalone = nullptr;
    XML_ExternalEntityRefHandler externalEntityRef = nullptr;
    // Feed through XML_GetBuffer and XML_ParseBuffer instead of XML_Parse.
    bool ownBuffer = false;
};

// Feeds doc in pieces of chunk bytes (0: whole) and a final empty piece.
ParseResult parseDoc(const std::string& doc, size_t chunk = 0,
                     const ParseOptions& options = ParseOptions());
// Feeds the given pieces; the last one is marked final.
ParseResult parsePieces(const std::vector<std::string>& pieces,
                        const ParseOptions& options = ParseOptions());

// Registers the recording handlers on a parser of one's own; the parser's
// user data must then be a std::vector<std::string> of events.
void installRecorder(XML_Parser parser, const ParseOptions& options);

// UTF-16 forms of an ASCII or UTF-8 text.
std::string toUtf16(const std::string& utf8, bool bigEndian);

}  // namespace xmlparsetest
