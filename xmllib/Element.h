// A node of the validating parser's document tree. The slot order of the
// virtual operations is fixed.
#pragma once

#include "common/string/api/BasicTypes.h"

class Enumeration;

class Element {
public:
    static constexpr int ELT_DOCUMENT = 0;
    static constexpr int ELT_ELEMENT = 1;
    static constexpr int ELT_PCDATA = 2;  // text
    static constexpr int ELT_PI = 3;      // processing instruction
    static constexpr int ELT_META = 4;    // a markup declaration kept in the tree
    static constexpr int ELT_COMMENT = 5;
    static constexpr int ELT_CDATA = 6;

    virtual ~Element() {}
    // Never null.
    virtual const char* getTagName() = 0;
    virtual int getType() = 0;
    // A new recorded copy.
    virtual char* getText() = 0;
    virtual void setText(const char* text) = 0;
    virtual Element* getParent() = 0;
    virtual Enumeration* getChildren() = 0;
    virtual int numElements() = 0;
    // after null appends; after == this inserts first; otherwise behind after.
    virtual void addChild(Element* child, Element* after) = 0;
    virtual void removeChild(Element* child) = 0;
    virtual Enumeration* getAttributes() = 0;
    virtual int numAttributes() = 0;
    virtual const char* getAttribute(const char* name) = 0;
    // Answers the value replaced, or null.
    virtual const char* setAttribute(const char* name, const char* value) = 0;
    virtual void removeAttribute(const char* name) = 0;
    virtual void setParent(Element* parent) = 0;
};
