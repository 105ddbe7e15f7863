#include "common/xmlbind/XmlDocTypeHandlerI.h"

#include "common/cmnlib/assert.h"
#include "common/xmlbind/XmlDocumentI.h"
#include "common/xmlbind/XmlNodeI.h"

namespace {

ErrorT setAttrs(XmlNodeI* node, const StringC* names, const StringC* values, int count) {
    for (int i = 0; i < count; ++i) {
        const ErrorT err = node->setAttr(names[i], values[i]);
        if (failed(err)) {
            return err;
        }
    }
    return 0;
}

}  // namespace

ErrorT XmlDocTypeHandlerI::newDocument(StringC, XmlDocumentI**) {
    CMN_ASSERT_MSG(false, "XmlDocTypeHandlerI::newDocument called, should override it\n");
    return c_errUnsupported;
}

ErrorT XmlDocTypeHandlerI::newNode(XmlNodeI*, StringC, XmlNodeI**) {
    CMN_ASSERT_MSG(false, "XmlDocTypeHandlerI::newNode called, should override it\n");
    return c_errUnsupported;
}

ErrorT XmlDocTypeHandlerI::newDocument(StringC tag, const StringC* names, const StringC* values,
                                       int count, XmlDocumentI** doc) {
    const ErrorT err = newDocument(tag, doc);
    if (failed(err) || *doc == nullptr) {
        return err;
    }
    XmlNodeI* node = (*doc)->getNode();
    return node != nullptr ? setAttrs(node, names, values, count) : err;
}

ErrorT XmlDocTypeHandlerI::newNode(XmlNodeI* parent, StringC tag, const StringC* names,
                                   const StringC* values, int count, XmlNodeI** node) {
    const ErrorT err = newNode(parent, tag, node);
    if (failed(err) || *node == nullptr) {
        return err;
    }
    return setAttrs(*node, names, values, count);
}
