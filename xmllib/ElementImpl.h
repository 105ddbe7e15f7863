// The element node of the validating parser's tree: a tag, a type, text for
// text and CDATA nodes, children in document order and an attribute list.
// Nothing it points to is freed by it (all of it is recorded memory).
#pragma once

#include <ostream>

#include "common/stllib/stl_VectorC.h"
#include "xmllib/Attributes.h"
#include "xmllib/Element.h"
#include "xmllib/Name.h"

class ElementImpl : public Element {
public:
    XML_RECORDED(TYPE_ELEMENT_IMPL)

    explicit ElementImpl(int type);
    // Copies the name.
    ElementImpl(const Name& name, int type);
    ElementImpl(const ElementImpl&) = delete;
    ElementImpl& operator=(const ElementImpl&) = delete;

    const char* getTagName() override;
    int getType() override { return type; }
    char* getText() override;
    void setText(const char* t) override;
    Element* getParent() override { return parent; }
    Enumeration* getChildren() override;
    int numElements() override { return children.size(); }
    void addChild(Element* child, Element* after) override;
    void removeChild(Element* child) override;
    Enumeration* getAttributes() override { return attributes()->attributes(); }
    int numAttributes() override { return attrlist != nullptr ? attrlist->size() : 0; }
    const char* getAttribute(const char* name) override;
    const char* setAttribute(const char* name, const char* value) override;
    void removeAttribute(const char* name) override {
        if (attrlist != nullptr) attrlist->remove(name);
    }
    void setParent(Element* p) override { parent = p; }
    virtual const char* getAttribute(const Name& name) {
        return attrlist != nullptr ? attrlist->get(name) : nullptr;
    }
    // "ElementImpl[tag=%s,type=%d,text=%s]" in one static 1024-byte buffer.
    virtual const char* toString();
    virtual const char* setAttribute(const Name& name, const char* value) {
        return attributes()->put(name, value);
    }

    // Empties the children (not freed), clears text and parent, removes the attributes.
    void clear();

    static void indent(std::ostream& out, int n);
    static void saveAttributes(Element* e, std::ostream& out, int indent);
    // Writes a subtree (iteratively, so depth costs no stack).
    static void save(Element* e, std::ostream& out, int indent);
    // Writes text with &, <, > and both quotes escaped.
    static void writeEscaped(std::ostream& out, const char* text);

    Name* tag;
    int type;
    char* text;
    Element* parent;
    stl_VectorC children;
    // Both made on first use (a text element never needs them); once made,
    // each is the element's one list and one enumeration.
    Attributes* attrlist;
    Enumeration* childrenEnum;

private:
    Attributes* attributes();
};
