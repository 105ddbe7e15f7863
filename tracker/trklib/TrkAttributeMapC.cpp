#include "common/cmnlib/assert.h"
#include "common/error/api/ResultCodes.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlNameCheck.h"
#include "common/xmlbind/XmlOutputStreamI.h"
#include "common/xmlbind/XmlUtf8View.h"
#include "tracker/trklib/TrkCleanText.h"
#include "tracker/trklib/TrkInventoryEntityC.h"

typedef TrkInventoryEntityC::TrkAttributeMapC MapT;

MapT::~TrkAttributeMapC() { destroyAll(); }

void MapT::destroy(void* object) { delete static_cast<XmlAttributeC*>(object); }

size_t MapT::indexOf(const StringC& name) const {
    const size_t n = size();
    for (size_t i = 0; i < n; ++i) {
        if ((*this)[i]->attr_name == name) return i;
    }
    return n;
}

BooleanT MapT::Exists(StringC name) const { return indexOf(name) < size(); }

StringC MapT::Get(StringC name) const {
    const size_t i = indexOf(name);
    return i < size() ? (*this)[i]->attr_val : StringC();
}

ErrorT MapT::Set(StringC name, StringC value) {
    const StringC cleanName = TrkCleanText(name);
    // The writer refuses such a name, which would lose the whole file.
    if (!xmlname::isName(cleanName)) return c_errXmlBadName;
    XmlAttributeC* attr = new XmlAttributeC(cleanName, TrkCleanText(value));
    const size_t i = indexOf(cleanName);
    if (i < size()) {
        delete static_cast<XmlAttributeC*>(put(i, attr));
    } else {
        add(attr);
    }
    return 0;
}

ErrorT MapT::Remove(StringC name) {
    const size_t i = indexOf(name);
    if (i >= size()) return c_errFailure;
    ObjArrayC::destroy(i);
    return 0;
}

StringC MapT::GetAttrName(size_t i) const {
    if (i >= size()) {
        CMN_ASSERT_MSG(false, "i < ObjArrayC::size()");
        return StringC();
    }
    return (*this)[i]->attr_name;
}

ErrorT MapT::saveTo(XmlOutputStreamI* out) const {
    const size_t n = size();
    for (size_t i = 0; i < n; ++i) {
        const XmlAttributeC* a = (*this)[i];
        if (out->saveAttr(a->attr_name, a->attr_val) != 0) break;
    }
    return 0;
}

ErrorT MapT::CalculateMD5(MD5& digest) const {
    static const unsigned char c_equals = '=';
    static const unsigned char c_blank = ' ';
    const size_t n = size();
    for (size_t i = 0; i < n; ++i) {
        const XmlAttributeC* a = (*this)[i];
        xmlbytes::Utf8ViewT name(a->attr_name);
        xmlbytes::Utf8ViewT value(a->attr_val);
        digest.Update(name.data(), name.size());
        digest.Update(&c_equals, 1);
        digest.Update(value.data(), value.size());
        digest.Update(&c_blank, 1);
    }
    return 0;
}
