// lod_PkgXmlDocC: a loaded package cache map: the root element
// CachedPackages, which is also the document, holding the Package records
// in file order.
#pragma once

#include "common/containr/ObjArrayC.h"
#include "common/xmlbind/XmlDocumentI.h"
#include "common/xmlbind/XmlParentI.h"

class lod_XmlPkgC;

// Slot order: destructor, getNode, getPublicId, getSystemId, getTag,
// setAttr, addChild, addText, addEntityRef, saveTo, numChildren, getChild,
// clear, destroy(void*). The document owns its records.
class lod_PkgXmlDocC : public XmlDocumentI, public XmlParentI, public ObjArrayC {
public:
    // Version "1.0", no records; the root attributes given are ignored.
    lod_PkgXmlDocC(const StringC* names, const StringC* values, int count);
    ~lod_PkgXmlDocC() override;

    XmlNodeI* getNode() override;
    StringC getPublicId() override;
    StringC getSystemId() override;
    // "CachedPackages".
    StringC getTag() override;
    ErrorT setAttr(StringC name, StringC value) override;
    // A "Package" record is appended (and owned); any other child is
    // deleted. A null child is a broken invariant (0xE075000D).
    ErrorT addChild(XmlNodeI* child) override;
    ErrorT addText(StringC text) override;
    ErrorT addEntityRef(StringC name) override;
    // Version, then each record as an element.
    ErrorT saveTo(XmlOutputStreamI* stream) override;
    size_t numChildren() override;
    XmlNodeI* getChild(size_t index) override;
    // Empties the list without deleting the records.
    void clear() override;
    // Deletes one record.
    void destroy(void* record) override;

    // Inserts at position (at most size()); same rules as addChild.
    ErrorT addChild(size_t position, XmlNodeI* child);
    // Takes the record at position out (no longer owned); a position at or
    // past size() is a broken invariant (0xE075000D).
    ErrorT removeChild(size_t position);

    lod_XmlPkgC* operator[](size_t i) const;
    size_t size() const { return ObjArrayC::size(); }
    void add(XmlNodeI* record) { (void)addChild(record); }
    void add(size_t i, XmlNodeI* record) { (void)addChild(i, record); }
    lod_XmlPkgC* remove(size_t i);
    void destroyAll() { ObjArrayC::destroyAll(); }

    StringC m_sVersion;

private:
    // The child as a record when its tag is "Package", else null.
    static lod_XmlPkgC* asRecord(XmlNodeI* child);
};
