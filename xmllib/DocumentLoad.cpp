// Loading a document: a new parser for each load, kept for reportError.
#include "xmllib/Document.h"
#include "xmllib/Parser.h"

void Document::load(std::istream& in, ngi_InteractionManagerI* p_poIntMgr) {
    clear();
    // A load starts with no error of an earlier one.
    Parser::ee = nullptr;
    Parser::exceptionthrown = 0;
    parser = new Parser(this, p_poIntMgr);
    parser->parse(in, factory);
}

void Document::load(URL u, ngi_InteractionManagerI* p_poIntMgr) {
    clear();
    // A load starts with no error of an earlier one.
    Parser::ee = nullptr;
    Parser::exceptionthrown = 0;
    parser = new Parser(this, p_poIntMgr);
    parser->parse(u, factory);
}
