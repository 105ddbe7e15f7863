/*
 * Implements an inventory document that is its own root element, so references handed out for
 * either are counted in the one m_RefCount. An element read back gets a flat and a deep
 * fingerprint entry, which go into two hash tables at once or, when deferred, wait in m_Pending
 * until SettleTables adds them in one pass. The destructor clears the tables and the waiting list
 * alike.
 */
#include "tracker/trklib/TrkInventoryC.h"

#include "common/cmnlib/assert.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/error/api/ResultCodes.h"
#include "tracker/trklib/TrkArenaC.h"
#include "tracker/trklib/TrkFingerprintElemC.h"
#include "tracker/trklib/TrkTrackC.h"

namespace {
const char c_className[] = "TrkInventoryC";
}

const char* const TrkInventoryC::c_DefaultSystemId = "Inventory.dtd";

// The count starts at 0, so whoever makes a document takes the first reference itself, as
// GenerateDiff does right after its new.
TrkInventoryC::TrkInventoryC(const StringC* names, const StringC* values, int count)
    : TrkInventoryEntityC(TrkArenaC::Create(), true, StringC("Inventory", StringC::CC_ASCII), names,
                          values, count),
      m_RefCount(0),
      m_SystemId(c_DefaultSystemId, StringC::CC_ASCII) {}

TrkInventoryC::~TrkInventoryC() {
    // References still counted when the binder deletes a document it could
    // not hand out leave the live count too.
    for (unsigned long n = m_RefCount; n > 0; --n) {
        ComServerCounterC::Decrement();
    }
    // The entries are destroyed in the body, while m_Blocks, the source they were made from, still
    // exists; members go only after it.
    m_InventoryHash.destroyAll();
    m_InventoryDiffHash.destroyAll();
    // Entries are left here only if SettleTables did not run after they were read. It empties the
    // list once the tables have them, so none is destroyed twice.
    for (const PendingT& p : m_Pending) {
        p.m_Flat->destroy();
        p.m_Deep->destroy();
    }
}

JexResultT TrkInventoryC::QueryInterface(const JEXGUID& iid, void** out) {
    JexSXTInventoryI* doc = this;
    JexSXTInventoryEntityI* root = static_cast<TrkInventoryEntityC*>(this);
    // IUnknown is answered with the document's pointer, also when asked through the root, because
    // COM tells whether two interfaces are one object by comparing that pointer.
    const ComInterfaceT table[] = {
        {&IID_IUnknown, doc}, {&IID_JexSXTInventory, doc}, {&IID_JexSXTInventoryEntity, root}};
    return ComQueryInterface(c_className, iid, out, table, 3);
}

JexLongT TrkInventoryC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT TrkInventoryC::Release() {
    bool last = false;
    // The count is kept in a local, since the object may be gone by the time it is returned.
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) delete this;
    return count;
}

JexResultT TrkInventoryC::GetRootEntity(JexSXTInventoryEntityI** entity) {
    TrkInventoryEntityC* root = nullptr;
    const ErrorT err = GetRootEntity(&root);
    if (entity != nullptr) *entity = root;
    return toJexResult(static_cast<U32BitT>(err));
}

ErrorT TrkInventoryC::GetRootEntity(TrkInventoryEntityC** entity) {
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return c_errBadArgument;
    }
    // The root is this same object, so the caller's reference to it keeps the whole document alive
    // until released.
    AddRef();
    *entity = this;
    return 0;
}

XmlNodeI* TrkInventoryC::getNode() {
    TrkXmlParentI* node = this;
    return node;
}

StringC TrkInventoryC::getPublicId() { return m_Type; }

StringC TrkInventoryC::getSystemId() { return m_SystemId; }

ErrorT TrkInventoryC::GetInventory(TrkInventoryC** inventory) {
    if (inventory == nullptr) {
        CMN_ASSERT_MSG(false, "p_Inventory");
        return c_errBadArgument;
    }
    AddRef();
    *inventory = this;
    return 0;
}

ErrorT TrkInventoryC::addChild(XmlNodeI* child) {
    if (child == nullptr) {
        CMN_ASSERT_MSG(false, "child");
        return c_errBadArgument;
    }
    TrkInventoryEntityC* node = FromNode(child);
    // An element that already sits in a list is refused, as is a node that gives no inventory
    // element.
    if (node == nullptr || node->inSomeList()) return c_errBadArgument;
    char flat[TrkFingerprintElemC::c_Digits + 1];
    char deep[TrkFingerprintElemC::c_Digits + 1];
    node->fingerprints(flat, deep);
    // The tables own the element: the node's reference goes to one of them.
    TrkInventoryHashElemC* flatEntry = TrkFingerprintElemC::Make(flat, node, false, m_Blocks);
    // The flag marks the deep entry as the holder of the node's reference, while the flat one made
    // with false only points at the node.
    TrkInventoryHashElemC* deepEntry = TrkFingerprintElemC::Make(deep, node, true, m_Blocks);
    // The digests are already computed at this point; only the adds to the tables wait.
    if (m_Deferred) {
        m_Pending.push_back(PendingT{flatEntry, deepEntry});
        return 0;
    }
    m_InventoryHash.add(flatEntry);
    m_InventoryDiffHash.add(deepEntry);
    return 0;
}

void TrkInventoryC::SettleTables() {
    // Cleared first, so an element read after this goes straight into the tables.
    m_Deferred = false;
    const PendingT* from = m_Pending.data();
    const PendingT* to = from + m_Pending.size();
    addPending(m_InventoryHash, from, to, &PendingT::m_Flat);
    addPending(m_InventoryDiffHash, from, to, &PendingT::m_Deep);
    m_Pending.clear();
    // clear alone would keep the vector's capacity for the rest of the document's life.
    m_Pending.shrink_to_fit();
}

// The entries lie in no order of their keys: an entry's block is asked for
// c_Ahead adds before its bucket is, and its bucket c_Ahead adds before the
// entry goes in. No add splits a bucket, so the bucket stays the one asked
// for.
void TrkInventoryC::addPending(TrkInventoryHashTableC& table, const PendingT* from,
                               const PendingT* to, TrkInventoryHashElemC* PendingT::*side) {
    // With 20 entries, the add of entry 0 asks for the block of entry 16 and the bucket of entry
    // 8. Entry 16's bucket is asked for at entry 8, when its key, needed for the hash, has had
    // eight adds to arrive.
    constexpr ptrdiff_t c_Ahead = 8;
    // Sized for all the adds before the loop, as a bucket split midway could make the prefetched
    // buckets the wrong ones. That would cost time only, since a prefetch does not change the
    // result.
    table.reserve(table.size() + static_cast<size_t>(to - from));
    for (const PendingT* p = from; p != to; ++p) {
        // The strict comparison keeps the entry read ahead inside the range: with 17 left it is
        // the last one, with 16 it would be the end itself.
        if (to - p > 2 * c_Ahead) {
            // The entry and its key: the block spans three lines.
            const char* block = reinterpret_cast<const char*>((p + 2 * c_Ahead)->*side);
            __builtin_prefetch(block);
            __builtin_prefetch(block + 64);
            __builtin_prefetch(block + 128);
        }
        if (to - p > c_Ahead) {
            const TrkInventoryHashElemC* e = (p + c_Ahead)->*side;
            __builtin_prefetch(table.bucket(table.shrinkHash(table.hashOf(&e->keyval))));
        }
        table.add(p->*side);
    }
}

TrkInventoryEntityC* TrkInventoryC::AddClass(JexSXTInventoryI* inventory, StringC cls, StringC name,
                                             StringC evidence) {
    if (inventory == nullptr) {
        CMN_ASSERT_MSG(false, "p_Inventory");
        return nullptr;
    }
    JexSXTInventoryEntityI* rootI = nullptr;
    if (failed(inventory->GetRootEntity(&rootI))) return nullptr;
    TrkInventoryEntityC* root = FromInterface(rootI);
    TrkInventoryEntityC* made = TrkTrackC::AddClass(root, cls, name, evidence);
    // The root's reference is held until the new element has been made under it, then given back;
    // the caller is left with the element's own.
    if (rootI != nullptr) rootI->Release();
    return made;
}
