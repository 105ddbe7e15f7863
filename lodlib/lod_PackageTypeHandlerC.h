// lod_PackageTypeHandlerC: the document-type handler that binds a package
// cache map file to lod_PkgXmlDocC and its lod_XmlPkgC records.
#pragma once

#include "common/xmlbind/XmlDocTypeHandlerI.h"

// Slot order: destructor, getPublicId, newDocument(tag, doc),
// newNode(parent, tag, node), expandEntity, newDocument with attributes,
// newNode with attributes. No fields.
class lod_PackageTypeHandlerC : public XmlDocTypeHandlerI {
public:
    ~lod_PackageTypeHandlerC() override {}
    // "CachedPackages".
    StringC getPublicId() override;
    using XmlDocTypeHandlerI::newDocument;
    using XmlDocTypeHandlerI::newNode;
    // Every other entity reads as the empty text.
    StringC expandEntity(StringC name) override;
    // A new lod_PkgXmlDocC whatever the root's name. 0.
    ErrorT newDocument(StringC tag, const StringC* names, const StringC* values, int count,
                       XmlDocumentI** doc) override;
    // A new lod_XmlPkgC for "Package" (exact case), else null. 0.
    ErrorT newNode(XmlNodeI* parent, StringC tag, const StringC* names, const StringC* values,
                   int count, XmlNodeI** node) override;
};
