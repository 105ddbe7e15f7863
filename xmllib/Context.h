// The validation state of one open element.
#pragma once

#include "xmllib/xml_MemoryAllocatorC.h"

class Element;
class ElementDecl;

class Context {
public:
    XML_RECORDED(TYPE_CONTEXT)

    explicit Context(Element* element) : e(element), ed(nullptr), state(0), matched(0) {}
    Context(const Context&) = default;
    Context& operator=(const Context&) = default;
    virtual ~Context() {}

    Element* e;
    ElementDecl* ed;   // null when undeclared
    int state;         // of the declaration's content-model automaton
    BooleanT matched;  // the content read so far is complete
};
