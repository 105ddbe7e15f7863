// One parse error: its text and where it was found.
#pragma once

#include "xmllib/xml_MemoryAllocatorC.h"

class ParseException {
public:
    XML_RECORDED(TYPE_PARSE_EXCEPTION)

    // owner: the owner of the reader that was reading.
    ParseException(const char* text, int l, int c, void* o)
        : s(xml_StrDup(text)), line(l), column(c), owner(o) {}
    explicit ParseException(const char* text) : ParseException(text, 0, 0, nullptr) {}
    ParseException() : ParseException("") {}
    ParseException(const ParseException& o) : ParseException(o.s, o.line, o.column, o.owner) {}
    ParseException& operator=(const ParseException& o) {
        if (this != &o) {
            s = xml_StrDup(o.s);
            line = o.line;
            column = o.column;
            owner = o.owner;
        }
        return *this;
    }
    virtual ~ParseException() {}

    char* s;
    int line;
    int column;
    void* owner;
};
