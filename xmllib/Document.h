// The validating parser's document: the root element, the XML and document
// type declarations kept as elements, and the tables of the document type
// (entities, element declarations, notations, IDs met so far) with the ID
// references still to be checked. Seen as an Element it holds one child,
// the root. The slot order of the virtual operations is fixed.
#pragma once

#include <istream>
#include <ostream>

#include "xmllib/Element.h"
#include "xmllib/URL.h"
#include "xmllib/map_NameKey.h"

class ElementDecl;
class ElementFactory;
class Entity;
class IDCheck;
class Notation;
class ParseException;
class Parser;
class ngi_InteractionManagerI;

class Document : public Element {
public:
    XML_RECORDED(TYPE_DOCUMENT)

    // With a new ElementFactoryImpl of its own.
    Document();
    explicit Document(ElementFactory* f);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const char* getTagName() override { return ""; }
    int getType() override { return ELT_DOCUMENT; }
    // The root's (null without a root).
    char* getText() override;
    void setText(const char* t) override;
    Element* getParent() override { return nullptr; }
    Enumeration* getChildren() override;
    int numElements() override { return root != nullptr ? 1 : 0; }
    // An element child becomes the root; any other child becomes it only
    // while the root is not an element.
    void addChild(Element* child, Element* after) override;
    void removeChild(Element* child) override;
    Enumeration* getAttributes() override;
    int numAttributes() override { return 0; }
    const char* getAttribute(const char*) override { return nullptr; }
    const char* setAttribute(const char*, const char*) override { return nullptr; }
    void removeAttribute(const char*) override {}
    void setParent(Element*) override {}

    virtual Element* getRoot() { return root; }
    virtual Element* getXML() { return XML; }
    virtual const char* getName();
    virtual const char* getURL() { return url; }
    virtual const char* getId() { return pubid; }
    virtual Element* createElement(const char* n, int type);
    virtual void load(URL u, ngi_InteractionManagerI* p_poIntMgr);
    virtual void load(std::istream& in, ngi_InteractionManagerI* p_poIntMgr);
    virtual void reportError(ParseException* e, std::ostream& out);
    // Writes nothing.
    virtual void save(std::ostream&) {}
    virtual void addEntity(Entity* e);
    // The built-in entities first, then the document's.
    virtual Entity* findEntity(const Name& n);
    virtual void addElementDecl(ElementDecl* d);
    virtual ElementDecl* findElementDecl(const Name& n);
    virtual void addNotation(Notation* n);
    virtual Notation* findNotation(const Name& n);
    virtual void addID(const Name& n, Element* e);
    virtual Element* findID(const Name& n);
    // Upper-cases a copy of the text first.
    virtual Element* findID(const char* n);
    virtual void addIDCheck(const Name& n, ParseException* e);
    // 1 when every held-back reference names an ID by now; otherwise the
    // first one that does not becomes the parser's error, and 0.
    virtual int checkIDs();
    virtual void saveDTD(std::ostream& out, int indent);
    // Forgets the tree and the tables (nothing is freed); name, factory and
    // parser stay.
    virtual void clear();

    // The built-in character entities, once per process.
    static void initClass();
    static map_NameKey* builtin;

    Name* name;
    char* url;
    char* pubid;
    Element* DTD;
    Element* root;
    Element* XML;
    map_NameKey entities;
    map_NameKey elementdecls;
    map_NameKey notations;
    map_NameKey ids;
    IDCheck* idCheck;
    ElementFactory* factory;
    Parser* parser;
    BooleanT unicode;
    BooleanT littleendian;
};
