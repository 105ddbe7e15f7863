#include "xmllib/Parser.h"

#include <cstring>
#include <string>

#include "xmllib/EntityReader.h"
#include "xmllib/ParseException.h"

char g_sErrorBuf[1024];

map_NameKey* Parser::tokens = nullptr;
ElementDecl* Parser::XMLDecl = nullptr;
Name* Parser::nameComment = nullptr;
Name* Parser::nameCDATA = nullptr;
Name* Parser::namePCDATA = nullptr;
BooleanT Parser::exceptionthrown = 0;
ParseException* Parser::ee = nullptr;

Parser::Parser(Document* d, ngi_InteractionManagerI* p_poIntMgr)
    : factory(nullptr),
      document(d),
      contexts(nullptr),
      current(nullptr),
      reader(nullptr),
      inTag(0),
      lookahead(0),
      quote(0),
      chars(static_cast<char*>(xml_Malloc(c_bufSize + 1, TYPE_CHAR_ARRAY))),
      charAt(0),
      buf(static_cast<char*>(xml_Malloc(c_bufSize + 1, TYPE_CHAR_ARRAY))),
      bufAt(0),
      nameappend(0),
      token(0),
      keyword(0),
      nouppercase(0),
      substitution(0),
      breakText(0),
      nametoken(0),
      seenWS(0),
      expandNamedEntities(0),
      name(nullptr),
      text(nullptr),
      url(nullptr),
      m_poIntMgr(p_poIntMgr),
      errors(0),
      charsCap(c_bufSize),
      bufCap(c_bufSize),
      entityDepth(0),
      expanded(0),
      depth(0),
      inputRead(0),
      expansionStopped(0),
      pendingHigh(0) {
    chars[0] = 0;
    buf[0] = 0;
}

void Parser::raise(ParseException* e) {
    ee = e;
    exceptionthrown = 1;
}

void Parser::error(const char* message) {
    ++errors;
    if (reader != nullptr) {
        raise(new ParseException(message, reader->line, reader->column - 1, reader->owner));
    } else {
        raise(new ParseException(message, 0, 0, this));
    }
}

std::string Parser::formText(const XmlMessageT& m, std::initializer_list<XmlArgT> managerArgs,
                             std::initializer_list<XmlArgT> plainArgs) {
    if (m_poIntMgr != nullptr && m.code != 0) {
        xml_ManagerFormerT former = xml_GetManagerFormer();
        return former != nullptr
                   ? former(m_poIntMgr, m.code, m.record, managerArgs.begin(), managerArgs.size())
                   : xml_FormatMessage(MessageText(m.record), managerArgs.begin(),
                                       managerArgs.size());
    }
    std::string formed = xml_FormatMessage(m.plain, plainArgs.begin(), plainArgs.size());
    // The shared buffer holds at most its size; longer texts are cut there.
    std::strncpy(g_sErrorBuf, formed.c_str(), sizeof g_sErrorBuf - 1);
    g_sErrorBuf[sizeof g_sErrorBuf - 1] = 0;
    return g_sErrorBuf;
}

void Parser::failForms(const XmlMessageT& m, std::initializer_list<XmlArgT> managerArgs,
                       std::initializer_list<XmlArgT> plainArgs) {
    error(formText(m, managerArgs, plainArgs).c_str());
}

void Parser::fail(const XmlMessageT& m, std::initializer_list<XmlArgT> args) {
    failForms(m, args, args);
}
