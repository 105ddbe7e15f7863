// A notation declared in a document type.
#pragma once

#include "xmllib/Name.h"

class Notation {
public:
    XML_RECORDED(TYPE_NOTATION)

    explicit Notation(const Name& n) : name(new Name(n)), url(nullptr), type(0) {}
    virtual ~Notation() {}
    void setURL(const char* u) { url = xml_StrDup(u); }

    Name* name;
    char* url;
    int type;  // the token of SYSTEM or PUBLIC
};
