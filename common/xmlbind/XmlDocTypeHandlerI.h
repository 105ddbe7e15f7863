// XmlDocTypeHandlerI: the application's factory of bound objects for one
// document type, asked by the binder for every element it reads.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"

class XmlDocumentI;
class XmlNodeI;

// The factories may answer success with a null object: the element is then
// skipped (its text is dropped; its children are still offered, with a null
// parent). Whatever object a factory stores through its out-pointer belongs
// to the binder, also when the factory then fails: the binder deletes the
// objects it cannot hand on through their virtual destructors.
//
// Slot order (a binary interface): destructor, getPublicId,
// newDocument(tag, doc), newNode(parent, tag, node), expandEntity,
// newDocument(tag, names, values, count, doc),
// newNode(parent, tag, names, values, count, node).
class XmlDocTypeHandlerI {
public:
    virtual ~XmlDocTypeHandlerI() {}

    virtual StringC getPublicId() = 0;
    // Reaching the base versions of these two is a broken invariant: a
    // handler overrides either them or the variants with attributes.
    virtual ErrorT newDocument(StringC tag, XmlDocumentI** doc);
    virtual ErrorT newNode(XmlNodeI* parent, StringC tag, XmlNodeI** node);
    // The replacement text of a reference to an entity other than the five
    // predefined ones; an empty text removes the reference.
    virtual StringC expandEntity(StringC name) = 0;
    // The short variant, then setAttr(names[i], values[i]) on the new node
    // (for a document on its getNode()) in order, up to the first failure.
    virtual ErrorT newDocument(StringC tag, const StringC* names, const StringC* values, int count,
                               XmlDocumentI** doc);
    virtual ErrorT newNode(XmlNodeI* parent, StringC tag, const StringC* names,
                           const StringC* values, int count, XmlNodeI** node);
};
