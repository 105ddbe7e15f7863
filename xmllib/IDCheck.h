// An ID reference that named no known ID when it was read; the document keeps
// them newest first.
#pragma once

#include "xmllib/Name.h"

class ParseException;

class IDCheck {
public:
    XML_RECORDED(TYPE_ID_CHECK)

    // e: the error to record if the ID never turns up.
    IDCheck(IDCheck* n, const Name& id, ParseException* error)
        : name(new Name(id)), e(error), next(n) {}
    virtual ~IDCheck() {}

    Name* name;
    ParseException* e;
    IDCheck* next;
};
