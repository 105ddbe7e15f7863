/*
 * Keeps the root element and the declaration tables of one document and answers lookups by name
 * for the parser. Loading first clears the tables, then the parser fills them through the add
 * methods and reads them back through the find methods. References to IDs not yet seen wait in a
 * linked list that checkIDs works through. The built-in entities live in one static table shared
 * by all documents.
 */
#include "xmllib/Document.h"

#include <cstring>

#include "common/cmnlib/StrCase.h"
#include "xmllib/ElementDecl.h"
#include "xmllib/ElementFactoryImpl.h"
#include "xmllib/ElementImpl.h"
#include "xmllib/Entity.h"
#include "xmllib/EnumWrapper.h"
#include "xmllib/IDCheck.h"
#include "xmllib/Notation.h"
#include "xmllib/ParseException.h"
#include "xmllib/Parser.h"

map_NameKey* Document::builtin = nullptr;

Document::Document(ElementFactory* f)
    : name(nullptr),
      url(nullptr),
      pubid(nullptr),
      DTD(nullptr),
      root(nullptr),
      XML(nullptr),
      idCheck(nullptr),
      factory(f),
      parser(nullptr),
      unicode(0),
      littleendian(0) {}

Document::Document() : Document(nullptr) { factory = new ElementFactoryImpl(); }

// Recording is off while the table is filled, because these entities serve the whole process and
// not one document; the previous setting is restored afterwards. Later calls return at once.
void Document::initClass() {
    if (builtin != nullptr) return;
    static const struct {
        const char* name;
        int c;
    } c_builtin[] = {{"apos", 39}, {"quot", 34}, {"amp", 38},
                     {"lt", 60},   {"gt", 62},   {"nbsp", 160}};
    BooleanT recording = xml_MemoryAllocatorC::s_bRecordAllocations;
    xml_RecordAllocations(0);
    builtin = new map_NameKey();
    for (const auto& b : c_builtin) {
        Entity* e = new Entity(Name::view(b.name), 0, b.c);
        builtin->insert(e->name, e);
    }
    xml_RecordAllocations(recording);
}

char* Document::getText() { return root != nullptr ? root->getText() : nullptr; }

void Document::setText(const char* t) {
    if (root != nullptr) root->setText(t);
}

Enumeration* Document::getChildren() { return new EnumWrapper(root); }

Enumeration* Document::getAttributes() { return new EnumWrapper(nullptr); }

// A comment before the root element is held as root until the element arrives and replaces it. A
// comment after it only gets its parent set and is not stored here. A second element replaces the
// first.
void Document::addChild(Element* child, Element*) {
    if (child == nullptr) return;
    if (root != nullptr && root->getType() == ELT_ELEMENT && child->getType() != ELT_ELEMENT) {
        child->setParent(this);
        return;
    }
    root = child;
    child->setParent(this);
}

void Document::removeChild(Element* child) {
    if (child != nullptr && child == root) root = nullptr;
}

const char* Document::getName() { return name != nullptr ? name->s : nullptr; }

Element* Document::createElement(const char* n, int type) { return factory->create(n, type); }

// Uses the parser of the latest load, so nothing is written before a document has been loaded.
void Document::reportError(ParseException* e, std::ostream& out) {
    if (parser != nullptr) parser->report(e, out);
}

void Document::addEntity(Entity* e) {
    if (e != nullptr) entities.insert(e->name, e);
}

// Asking the built-in table first means a document cannot redefine a name such as lt: its own
// entity is stored but not found here.
Entity* Document::findEntity(const Name& n) {
    if (builtin != nullptr) {
        void* b = builtin->get(n);
        if (b != nullptr) return static_cast<Entity*>(b);
    }
    return static_cast<Entity*>(entities.get(n));
}

void Document::addElementDecl(ElementDecl* d) {
    if (d != nullptr) elementdecls.insert(d->name, d);
}

ElementDecl* Document::findElementDecl(const Name& n) {
    return static_cast<ElementDecl*>(elementdecls.get(n));
}

void Document::addNotation(Notation* n) {
    if (n != nullptr) notations.insert(n->name, n);
}

Notation* Document::findNotation(const Name& n) { return static_cast<Notation*>(notations.get(n)); }

// The first element to use an ID keeps it; a later duplicate leaves the table unchanged. The key
// is a new Name because the caller's may be temporary.
void Document::addID(const Name& n, Element* e) {
    if (ids.find(n) == nullptr) ids.insert(new Name(n), e);
}

Element* Document::findID(const Name& n) { return static_cast<Element*>(ids.get(n)); }

Element* Document::findID(const char* n) {
    std::string key = Name::upper(n);
    return findID(Name::view(n != nullptr ? key.c_str() : nullptr));
}

// Puts the new reference at the head, so checkIDs meets the latest one first.
void Document::addIDCheck(const Name& n, ParseException* e) {
    idCheck = new IDCheck(idCheck, n, e);
}

// Resolved references are unlinked on the way. At the first unresolved one the walk stops, leaving
// it at the head: with A added before B and both missing, only B is raised.
int Document::checkIDs() {
    while (idCheck != nullptr) {
        if (findID(*idCheck->name) == nullptr) {
            Parser::raise(idCheck->e);
            if (parser != nullptr) ++parser->errors;
            return 0;
        }
        idCheck = idCheck->next;
    }
    return 1;
}

// The built-in entities are not written, since they are not in this document's table.
void Document::saveDTD(std::ostream& out, int indent) {
    for (stl_ListItemS* p = entities.begin(); p != nullptr; p = p->pNext) {
        ElementImpl::indent(out, indent);
        static_cast<Entity*>(p->pItem)->save(out);
    }
    for (stl_ListItemS* p = elementdecls.begin(); p != nullptr; p = p->pNext) {
        ElementImpl::indent(out, indent);
        static_cast<ElementDecl*>(p->pItem)->save(out, indent);
    }
}

void Document::clear() {
    pubid = nullptr;
    DTD = nullptr;
    root = nullptr;
    XML = nullptr;
    url = nullptr;
    // Pending references must go with the IDs, or they would be checked against the next document.
    idCheck = nullptr;
    entities.clear();
    elementdecls.clear();
    notations.clear();
    ids.clear();
}
