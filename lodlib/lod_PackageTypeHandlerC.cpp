#include "lodlib/lod_PackageTypeHandlerC.h"

#include "lodlib/lod_PkgXmlDocC.h"
#include "lodlib/lod_XmlPkgC.h"

StringC lod_PackageTypeHandlerC::getPublicId() {
    return StringC("CachedPackages", StringC::CC_ASCII);
}

StringC lod_PackageTypeHandlerC::expandEntity(StringC) { return StringC(); }

ErrorT lod_PackageTypeHandlerC::newDocument(StringC, const StringC* names, const StringC* values,
                                            int count, XmlDocumentI** doc) {
    *doc = new lod_PkgXmlDocC(names, values, count);
    return 0;
}

ErrorT lod_PackageTypeHandlerC::newNode(XmlNodeI*, StringC tag, const StringC* names,
                                        const StringC* values, int count, XmlNodeI** node) {
    static const StringC s_Package("Package", StringC::CC_ASCII);
    *node = nullptr;
    if (tag == s_Package) *node = new lod_XmlPkgC(names, values, count);
    return 0;
}
