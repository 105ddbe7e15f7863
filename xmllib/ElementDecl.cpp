/*
 * Ties an element's content model to its attribute definitions and writes both back as declaration
 * text. A Context passes through initContent before checkContent, which moves its state along the
 * content model. Without a content model each child is accepted.
 */
#include "xmllib/ElementDecl.h"

#include <string>

#include "xmllib/AttDef.h"
#include "xmllib/ContentModel.h"
#include "xmllib/Context.h"
#include "xmllib/ElementImpl.h"

AttDef* ElementDecl::findAttDef(const Name& n) {
    // Walks from the back so that the latest definition of a repeated attribute wins.
    for (stl_ListItemS* p = attdefs.rbegin(); p != nullptr; p = p->pPrev) {
        AttDef* a = static_cast<AttDef*>(p->pItem);
        if (*a->name == n) return a;
    }
    return nullptr;
}

void ElementDecl::checkContent(Context* context, Element* child, Parser* parser) {
    if (content != nullptr) content->checkContent(context, child, parser);
}

void ElementDecl::initContent(Context* context, Parser* parser) {
    context->ed = this;
    if (content != nullptr) {
        content->initContent(context, parser);
    } else {
        // With no content model there is nothing to wait for, so the element counts as complete
        // from the start.
        context->state = 0;
        context->matched = 1;
    }
}

void ElementDecl::save(std::ostream& o, int indent) {
    const char* n = name->s != nullptr ? name->s : "";
    o << "<!ELEMENT " << n << ' ';
    if (content != nullptr) content->save(o, indent);
    o << ">\n";
    // An attribute list is written only when there are definitions to put in it.
    if (attdefs.size() == 0) return;
    ElementImpl::indent(o, indent);
    o << "<!ATTLIST " << n << ' ';
    for (stl_ListItemS* p = attdefs.begin(); p != nullptr; p = p->pNext) {
        o << '\n';
        ElementImpl::indent(o, indent + 4);
        static_cast<AttDef*>(p->pItem)->save(o);
    }
    o << ">\n";
}

char* ElementDecl::toString() {
    std::string s = "ElementDecl ";
    s += name->s != nullptr ? name->s : "";
    s += '\n';
    if (content != nullptr) s += content->toString();
    return xml_StrDup(s.c_str());
}
