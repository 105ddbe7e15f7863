/*
 * Builds the objects for an inventory as it is read: one document first, then an element per tag,
 * given either as strings or as the parser's raw bytes. Both element paths look up the arena of
 * the parent and share it, so a tree's elements sit together; without a usable parent an element
 * goes on the heap. Each result leaves through an out pointer, which is checked before anything is
 * allocated.
 */
#include "tracker/trklib/TrkInventoryDocTypeHandlerC.h"

#include <typeinfo>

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
    TrkInventoryC* inventory = new TrkInventoryC(names, values, count);
    if (m_DeferTables) inventory->DeferTables();
    TrkXmlDocumentI* made = inventory;
    *doc = made;
    return 0;
}

namespace {

// The arena of the document being read, when parent is one of its nodes.
TrkArenaC* arenaOf(XmlNodeI* parent) {
    // FromNode yields null for a null parent or a node that is not a live element, without reading
    // the object.
    TrkInventoryEntityC* above = TrkInventoryEntityC::FromNode(parent);
    return above != nullptr ? above->m_Attributes.Arena() : nullptr;
}

// The new element's node, with the reference that passes to the parent.
ErrorT handOut(TrkInventoryEntityC* e, XmlNodeI** node) {
    // Elements start at 0, so this makes 1; a successful addChild goes 1, 2, 3 and back to 1, now
    // the list's.
    e->AddRef();
    // FromNode casts back through TrkXmlParentI, so the node must be handed out as that base.
    TrkXmlParentI* side = e;
    *node = side;
    return 0;
}

}  // namespace

ErrorT TrkInventoryDocTypeHandlerC::newNode(XmlNodeI* parent, StringC tag, const StringC* names,
                                            const StringC* values, int count, XmlNodeI** node) {
    if (node == nullptr) {
        CMN_ASSERT_MSG(false, "p_Node");
        return c_errBadArgument;
    }
    TrkArenaC* arena = arenaOf(parent);
    return handOut(arena != nullptr ? new (arena) TrkInventoryEntityC(arena, tag, names, values, count)
                                    : new TrkInventoryEntityC(tag, names, values, count),
                   node);
}

bool TrkInventoryDocTypeHandlerC::takesBytes() const {
    // Compares the dynamic type, so even a subclass that overrides nothing gets false.
    return typeid(*this) == typeid(TrkInventoryDocTypeHandlerC);
}

ErrorT TrkInventoryDocTypeHandlerC::newNodeFromBytes(XmlNodeI* parent, const char* tag,
                                                     const char* const* atts, int count,
                                                     XmlNodeI** node) {
    if (node == nullptr) {
        CMN_ASSERT_MSG(false, "p_Node");
        return c_errBadArgument;
    }
    TrkArenaC* arena = arenaOf(parent);
    // A null arena makes the constructor create one for this element's attributes.
    return handOut(arena != nullptr ? new (arena) TrkInventoryEntityC(arena, tag, atts, count)
                                    : new TrkInventoryEntityC(nullptr, tag, atts, count),
                   node);
}
