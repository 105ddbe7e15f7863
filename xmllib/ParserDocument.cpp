// The order in which a document is read: prolog, XML declaration, document
// type declaration with its internal subset, root element, trailing items.
#include <sstream>

#include "xmllib/Context.h"
#include "xmllib/Document.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/ElementFactoryImpl.h"
#include "xmllib/ElementImpl.h"
#include "xmllib/EntityReader.h"
#include "xmllib/Parser.h"

void Parser::parse(std::istream& in, ElementFactory* f) {
    url = nullptr;
    setInputStream(in);
    setFactory(f);
    parseDocument();
}

void Parser::parse(URL u, ElementFactory* f) {
    setURL(u);
    setFactory(f);
    parseDocument();
}

void Parser::setInputStream(std::istream& in) {
    reader = new EntityReader(in, 1, 1, nullptr, this);
    if (document != nullptr) {
        document->unicode = reader->unicode;
        document->littleendian = reader->littleendian;
    }
    advance();
}

void Parser::setURL(URL u) {
    url = new URL(u);
    // Nothing is fetched: the input is one blank.
    std::istringstream* in = new std::istringstream(" ");
    xml_Record(in, TYPE_ISTRTREAM);
    setInputStream(*in);
}

void Parser::setFactory(ElementFactory* f) {
    factory = f != nullptr ? f : new ElementFactoryImpl();
}

void Parser::parseDocument() {
    initClass();
    expandNamedEntities = 1;
    current = new Context(document);
    parseProlog();
    parseElement();
    if (!ended()) {
        nextToken();
        tryMisc();
    }
    if (document != nullptr) document->checkIDs();
}

void Parser::parseProlog() {
    if (ended()) return;
    nextToken();
    parseXMLDecl();
    tryMisc();
    tryDocTypeDecl();
    tryMisc();
}

void Parser::parseXMLDecl() {
    if (token != T_PI) return;
    nextToken();
    if (token != T_NAME) {
        fail(xmlmsg::Expected, {"XML"});
        return;
    }
    // Whatever instruction opens the document is taken as its declaration.
    ElementImpl* xml = new ElementImpl(*name, Element::ELT_PI);
    if (document != nullptr) document->XML = xml;
    ElementDecl* saved = current->ed;
    current->ed = XMLDecl;
    parseAttributes(xml);
    if (token != T_PIEND) fail(xmlmsg::ExpectedPIEnd);
    current->ed = saved;
    nextToken();
}

void Parser::tryMisc() {
    while (token == T_PI || token == T_TEXT || token == T_COMMENT) {
        if (token == T_PI) {
            parsePI();
        } else if (token == T_TEXT) {
            parseText(65535, 65535);
        } else {
            parseComment();
        }
        if (ended()) {
            token = T_EOF;
            return;
        }
        nextToken();
    }
}

void Parser::tryDocTypeDecl() {
    if (token != T_DECL) return;
    parseKeyword(K_DOCTYPE, "Doctype");
    parseToken(T_NAME, "Doctype name");
    if (token == T_NAME && document != nullptr) document->name = new Name(*name);
    parseKeyword(0, nullptr);
    bool system = false;
    if (token == K_PUBLIC) {
        char* id = scanUrl();
        if (document != nullptr) document->pubid = id;
        nextToken();
    } else if (token == K_SYSTEM) {
        char* literal = scanUrl();
        if (document != nullptr) document->url = xml_StrDup(literal);
        system = true;
        nextToken();
    }
    if (token == '[') {
        inTag = 0;
        breakText = ']';
        parseInternalSubset();
        if (token != ']') fail(xmlmsg::ExpectedBracket);
        inTag = 1;
        breakText = 0;
        nextToken();
    }
    if (system && document != nullptr) {
        // No declaration is read from the system literal.
        Parser* second = new Parser(document, m_poIntMgr);
        second->setURL(URL());
        second->setFactory(nullptr);
        document->DTD = new ElementImpl(Name::view(""), Element::ELT_META);
        second->current = new Context(document);
        second->parseInternalSubset();
        errors += second->errors;
    }
    if (token != '>') fail(xmlmsg::ExpectedGtDoctype);
    if (!ended()) nextToken();
}

void Parser::parseInternalSubset() {
    ++substitution;
    for (;;) {
        nextToken();
        if (token == T_PI) {
            parsePI();
        } else if (token == T_COMMENT) {
            parseComment();
        } else if (token == T_TEXT) {
            parseText('%', 65535);
        } else if (token == T_DECL) {
            parseKeyword(0, nullptr);
            switch (token) {
                case K_ENTITY:
                    parseEntityDecl();
                    break;
                case K_ELEMENT:
                    parseElementDecl();
                    break;
                case K_ATTLIST:
                    parseAttListDecl();
                    break;
                case K_NOTATION:
                    parseNotation();
                    break;
                default:
                    fail(xmlmsg::UnknownDtdKeyword,
                         {token == T_NAME && name != nullptr ? name->s : ""});
            }
        } else {
            break;
        }
    }
    --substitution;
}
