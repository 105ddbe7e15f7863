// The definition of one attribute of an element type.
#pragma once

#include <ostream>

#include "xmllib/Name.h"

class Element;
class Parser;

class AttDef {
public:
    XML_RECORDED(TYPE_ATT_DEF)

    // Type codes; 0 to 7 are -20 minus the keyword's token.
    enum {
        CDATA = 0,
        ID = 1,
        IDREF = 2,
        IDREFS = 3,
        ENTITY = 4,
        ENTITIES = 5,
        NMTOKEN = 6,
        NMTOKENS = 7,
        NOTATION = 8,
        ENUMERATION = 9
    };
    // Presence codes.
    enum { DEFAULT = 0, REQUIRED = 1, IMPLIED = 2, FIXED = 3 };

    AttDef(const Name& n, int t) : AttDef(n, t, nullptr, 0, nullptr, 0) {}
    // values: an array the definition keeps (not copied).
    AttDef(const Name& n, int t, Name* v, int nv) : AttDef(n, t, nullptr, 0, v, nv) {}
    // d is copied.
    AttDef(const Name& n, int t, const char* d, int p) : AttDef(n, t, d, p, nullptr, 0) {}
    AttDef(const Name& n, int t, const char* d, int p, Name* v, int nv)
        : name(new Name(n)),
          type(static_cast<char>(t)),
          presence(static_cast<char>(p)),
          def(xml_StrDup(d)),
          values(v),
          numValues(nv) {}
    virtual ~AttDef() {}

    // Reads and validates one value of e; the text to store, or null.
    char* parseAttribute(Element* e, Parser* parser);
    // The definition in DTD syntax, the value escaped.
    void save(std::ostream& o);
    // text between quotes with &, <, > and both quotes escaped.
    static void writeQuoted(std::ostream& o, const char* text);

    Name* name;
    char type;
    char presence;
    char* def;
    Name* values;
    int numValues;
};
