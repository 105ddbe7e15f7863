// The four declarations of a document type's internal subset.
#include "xmllib/Document.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/Entity.h"
#include "xmllib/EntityReader.h"
#include "xmllib/Notation.h"
#include "xmllib/Parser.h"

namespace {
const int c_none = 65535;
}

ElementDecl* Parser::createElementDecl(stl_VectorC& list) {
    if (token != T_NAME) {
        fail(xmlmsg::ExpectedElementName);
        return nullptr;
    }
    if (document->findElementDecl(*name) != nullptr) fail(xmlmsg::ElementDeclared, {name->s});
    ElementDecl* d = new ElementDecl(*name);
    document->addElementDecl(d);
    list.push_back(d);
    return d;
}

ElementDecl* Parser::findElementDecl(stl_VectorC& list) {
    if (token != T_NAME) {
        fail(xmlmsg::ExpectedElementName);
        return nullptr;
    }
    ElementDecl* d = document->findElementDecl(*name);
    if (d == nullptr) {
        fail(xmlmsg::ElementNotDeclared, {name->s});
        // Its definitions are read into a declaration nobody keeps.
        d = new ElementDecl(*name);
    }
    list.push_back(d);
    return d;
}

void Parser::parseElementDecl() {
    nextToken();
    stl_VectorC made(nullptr);
    ElementDecl* d = createElementDecl(made);
    if (d == nullptr) return;
    d->parseModel(this);
    if (token != '>') fail(xmlmsg::ExpectedGt);
}

void Parser::parseAttListDecl() {
    nextToken();
    stl_VectorC found(nullptr);
    ElementDecl* d = findElementDecl(found);
    if (d == nullptr) return;
    d->parseAttList(this);
    if (token != '>') fail(xmlmsg::ExpectedGt);
}

void Parser::parseEntityDecl() {
    ++nouppercase;
    nextToken();
    BooleanT par = 0;
    if (token == '%') {
        par = 1;
        nextToken();
        if (token != T_NAME) fail(xmlmsg::Expected, {"Entity name"});
    } else if (token != T_NAME) {
        fail(xmlmsg::ExpectedEntityName);
    }
    --nouppercase;
    if (token != T_NAME) return;
    Name* n = name;
    if (document->findEntity(*n) != nullptr) fail(xmlmsg::EntityDefined, {n->s});
    Entity* e = new Entity(*n, par);
    document->addEntity(e);
    parseKeyword(0, nullptr);
    if (token == K_PUBLIC) parseKeyword(0, nullptr);
    if (token == K_SYSTEM) {
        // The system literal is kept; nothing is fetched.
        e->setURL(scanUrl());
        parseKeyword(0, nullptr);
        if (token == K_NDATA) {
            parseToken(T_NAME, "ndata");
            if (token == T_NAME) e->setNDATA(*name);
            nextToken();
        }
    } else if (token == T_QUOTE) {
        const int line = reader != nullptr ? reader->line : 0;
        const int column = reader != nullptr ? reader->column : 0;
        expandNamedEntities = 0;
        scanString(static_cast<unsigned char>(quote), '%', '&', c_none);
        expandNamedEntities = 1;
        e->setText(text, line, column);
        nextToken();
    } else {
        fail(xmlmsg::ExpectedStringOrSystem);
    }
    if (token != '>') fail(xmlmsg::ExpectedGtGot, {token});
}

void Parser::parseNotation() {
    nextToken();
    if (token != T_NAME) {
        fail(xmlmsg::Expected, {"Notation name"});
        return;
    }
    if (document->findNotation(*name) != nullptr) fail(xmlmsg::NotationDeclared, {name->s});
    Notation* n = new Notation(*name);
    document->addNotation(n);
    parseKeyword(0, nullptr);
    if (token == K_SYSTEM || token == K_PUBLIC) {
        n->type = token;
    } else {
        fail(xmlmsg::SystemOrPublic);
    }
    n->setURL(scanUrl());
    parseToken('>', ">");
}
