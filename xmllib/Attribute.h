// One name and value pair handed out by a walk over an element's attributes.
#pragma once

#include "xmllib/Name.h"

class Attribute {
public:
    XML_RECORDED(TYPE_ATTRIBUTE)

    // A new name made from n and a copy of v.
    Attribute(const char* n, const char* v) : name(Name::create(n)), value(xml_StrDup(v)) {}
    // An empty name and an empty value.
    Attribute() : name(Name::create("")), value(xml_StrDup("")) {}
    virtual ~Attribute() { Name::destroy(name); }

    const char* getName() const { return name->s; }
    const char* getValue() const { return value; }
    void setValue(const char* o) { value = xml_StrDup(o); }

    Name* name;
    char* value;
};
