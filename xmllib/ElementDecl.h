// The declaration of one element type: its content model and its attribute
// definitions in the order declared.
#pragma once

#include <ostream>

#include "common/stllib/stl_VectorC.h"
#include "xmllib/Name.h"

class AttDef;
class Context;
class ContentModel;
class Element;
class Parser;

class ElementDecl {
public:
    XML_RECORDED(TYPE_ELEMENT_DECL)

    explicit ElementDecl(const Name& n) : name(new Name(n)), attdefs(nullptr), content(nullptr) {}
    ElementDecl(const ElementDecl&) = delete;
    ElementDecl& operator=(const ElementDecl&) = delete;
    virtual ~ElementDecl() {}

    Name getName() const { return *name; }
    ContentModel* getContent() const { return content; }
    void addAttDef(AttDef* a) { attdefs.push_back(a); }
    // The last definition of that name; null when none.
    AttDef* findAttDef(const Name& n);

    void parseModel(Parser* parser);
    void parseAttList(Parser* parser);
    void parseAttribute(Element* e, const Name& n, Parser* parser);

    // Forward to the content model; initContent first makes this the
    // context's declaration.
    void checkContent(Context* context, Element* child, Parser* parser);
    void initContent(Context* context, Parser* parser);

    void save(std::ostream& o, int indent);
    // "ElementDecl %s\n%s" in a new recorded text.
    char* toString();

    Name* name;
    stl_VectorC attdefs;
    ContentModel* content;
};
