#include "tracker/trklib/TrkInventoryDocTypeHandlerC.h"

#include "common/cmnlib/assert.h"
#include "common/error/api/ResultCodes.h"
#include "tracker/trklib/TrkInventoryC.h"

StringC TrkInventoryDocTypeHandlerC::getPublicId() {
    return StringC("Inventory", StringC::CC_ASCII);
}

StringC TrkInventoryDocTypeHandlerC::expandEntity(StringC) { return StringC(); }

ErrorT TrkInventoryDocTypeHandlerC::newDocument(StringC, const StringC* names,
                                                const StringC* values, int count,
                                                XmlDocumentI** doc) {
    if (doc == nullptr) {
        CMN_ASSERT_MSG(false, "p_Doc");
        return c_errBadArgument;
    }
    TrkXmlDocumentI* made = new TrkInventoryC(names, values, count);
    *doc = made;
    return 0;
}

ErrorT TrkInventoryDocTypeHandlerC::newNode(XmlNodeI* parent, StringC tag, const StringC* names,
                                            const StringC* values, int count, XmlNodeI** node) {
    if (node == nullptr) {
        CMN_ASSERT_MSG(false, "p_Node");
        return c_errBadArgument;
    }
    // Kept with the document being read when the parent is one of its nodes.
    TrkInventoryEntityC* above = TrkInventoryEntityC::FromNode(parent);
    TrkArenaC* arena = above != nullptr ? above->m_Attributes.Arena() : nullptr;
    TrkInventoryEntityC* e = arena != nullptr
                                 ? new (arena) TrkInventoryEntityC(arena, tag, names, values, count)
                                 : new TrkInventoryEntityC(tag, names, values, count);
    e->AddRef();
    TrkXmlParentI* side = e;
    *node = side;
    return 0;
}
