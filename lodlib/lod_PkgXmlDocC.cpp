/*
 * Keeps the records of a package cache map in a list that is at once the XML root node and its
 * document. Children pass through one filter on the way in, which keeps package records and
 * deletes other nodes; the casts on the way out rely on that. Saving walks the list in order.
 */
#include "lodlib/lod_PkgXmlDocC.h"

#include "common/cmnlib/assert.h"
#include "common/xmlbind/XmlOutputStreamI.h"
#include "lodlib/lod_Messages.h"
#include "lodlib/lod_XmlPkgC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

}  // namespace

lod_PkgXmlDocC::lod_PkgXmlDocC(const StringC*, const StringC*, int) : m_sVersion(ascii("1.0")) {}

// Done in this body because virtual calls still reach this class's destroy() here; in a base
// destructor they no longer would.
lod_PkgXmlDocC::~lod_PkgXmlDocC() { ObjArrayC::destroyAll(); }

XmlNodeI* lod_PkgXmlDocC::getNode() { return this; }

StringC lod_PkgXmlDocC::getPublicId() { return StringC(); }

StringC lod_PkgXmlDocC::getSystemId() { return StringC(); }

StringC lod_PkgXmlDocC::getTag() {
    static const StringC s_Tag = ascii("CachedPackages");
    return s_Tag;
}

ErrorT lod_PkgXmlDocC::setAttr(StringC, StringC) { return 0; }

lod_XmlPkgC* lod_PkgXmlDocC::asRecord(XmlNodeI* child) {
    static const StringC s_Package = ascii("Package");
    // The tag alone does not prove the type: a different node class tagged Package passes here but
    // gets null from the cast.
    if (child->getTag() != s_Package) return nullptr;
    return dynamic_cast<lod_XmlPkgC*>(child);
}

ErrorT lod_PkgXmlDocC::addChild(XmlNodeI* child) { return addChild(size(), child); }

ErrorT lod_PkgXmlDocC::addChild(size_t position, XmlNodeI* child) {
    if (child == nullptr) {
        CMN_ASSERT_MSG(child != nullptr, "child != 0");
        return c_errLodBadChild;
    }
    lod_XmlPkgC* record = asRecord(child);
    if (record == nullptr) {
        // The child was handed over: what is not kept goes.
        delete child;
        return 0;
    }
    if (position > size()) {
        CMN_ASSERT_MSG(position <= size(), "position <= size()");
        position = size();
    }
    // A position past the end has been clamped by now: 5 with two records becomes 2, an append.
    ObjArrayC::add(position, record);
    return 0;
}

ErrorT lod_PkgXmlDocC::removeChild(size_t position) {
    if (position >= size()) {
        CMN_ASSERT_MSG(position < size(), "position < size()");
        return c_errLodBadChild;
    }
    (void)ObjArrayC::remove(position);
    return 0;
}

ErrorT lod_PkgXmlDocC::addText(StringC) { return 0; }

ErrorT lod_PkgXmlDocC::addEntityRef(StringC) { return 0; }

ErrorT lod_PkgXmlDocC::saveTo(XmlOutputStreamI* stream) {
    // Attributes belong to the start tag, so the version goes out before the first record.
    if (!m_sVersion.isEmpty()) (void)stream->saveAttr(ascii("Version"), m_sVersion);
    for (size_t i = 0; i < size(); ++i) (void)stream->saveObject((*this)[i]);
    return 0;
}

size_t lod_PkgXmlDocC::numChildren() { return size(); }

XmlNodeI* lod_PkgXmlDocC::getChild(size_t index) { return (*this)[index]; }

void lod_PkgXmlDocC::clear() { ObjArrayC::clear(); }

void lod_PkgXmlDocC::destroy(void* record) { delete static_cast<lod_XmlPkgC*>(record); }

lod_XmlPkgC* lod_PkgXmlDocC::operator[](size_t i) const {
    return static_cast<lod_XmlPkgC*>(ObjArrayC::operator[](i));
}

lod_XmlPkgC* lod_PkgXmlDocC::remove(size_t i) {
    // The record passes to the caller, who then owns it; an index past the end gives null without
    // the assertion removeChild raises.
    return i < size() ? static_cast<lod_XmlPkgC*>(ObjArrayC::remove(i)) : nullptr;
}
