// Makes the element nodes of a document.
#pragma once

class Element;

class ElementFactory {
public:
    virtual ~ElementFactory() {}
    // name may be null (text and CDATA nodes).
    virtual Element* create(const char* name, int type) = 0;
};
