// TrkInventoryC: one inventory document - the component providers fill
// (JexSXTInventoryI), the bound document the XML writer saves and the binder
// reads back (TrkXmlDocumentI), and the root element "Inventory".
#pragma once

#include <vector>

#include "common/containr/AtomicM.h"
#include "tracker/trklib/JexSXTInventoryI.h"
#include "tracker/trklib/TrkFingerprintElemC.h"
#include "tracker/trklib/TrkInventoryEntityC.h"
#include "tracker/trklib/TrkInventoryHashTableC.h"
#include "tracker/trklib/TrkXmlDocumentI.h"

class FileNameC;

// One reference count for the whole object, reached through the document
// and through the root element alike. A document read back from a file
// holds its top-level elements only in the two fingerprint tables.
//
// Slot order: the four of JexSXTInventoryI, getNode, getPublicId,
// getSystemId, GetInventory, addChild, the destructor, GetRootEntity
// (TrkInventoryEntityC**), GenerateDiff.
class TrkInventoryC : public JexSXTInventoryI, public TrkXmlDocumentI, public TrkInventoryEntityC {
public:
    // The system identifier written when none is configured.
    static const char* const c_DefaultSystemId;

    // Root tag "Inventory" with the given attributes in order.
    TrkInventoryC(const StringC* names = nullptr, const StringC* values = nullptr, int count = 0);

    JexResultT QueryInterface(const JEXGUID& iid, void** out) override;
    JexLongT AddRef() override;
    JexLongT Release() override;
    JexResultT GetRootEntity(JexSXTInventoryEntityI** entity) override;

    XmlNodeI* getNode() override;
    // The root's tag, "Inventory".
    StringC getPublicId() override;
    StringC getSystemId() override;
    ErrorT GetInventory(TrkInventoryC** inventory) override;
    // Reading back: the element goes into both fingerprint tables, not into
    // the child list.
    ErrorT addChild(XmlNodeI* child) override;

    ~TrkInventoryC() override;

    virtual ErrorT GetRootEntity(TrkInventoryEntityC** entity);
    // The delta of this document against the previous inventory file: a
    // new document of type "Difference" with the sections Remove, Update
    // and Add of whole top-level elements, handed out with one reference.
    // The elements that go into Update and Add leave this document. On a
    // failure nothing is handed out and this document stays whole.
    virtual ErrorT GenerateDiff(FileNameC& oldInventory, TrkInventoryC** delta);

    // A Hardware child of the inventory's root with Class, Name and Evidence
    // (always set); one reference for the caller, null on failure.
    static TrkInventoryEntityC* AddClass(JexSXTInventoryI* inventory, StringC cls, StringC name,
                                         StringC evidence);

    // The configured system identifier of the inventory document type.
    void SetSystemId(const StringC& id) { m_SystemId = id; }

    // Reading back, addChild then keeps each element's entries in reading
    // order instead of adding them; SettleTables adds them all to tables
    // sized once for them, which end exactly as the adds one at a time would
    // have left them. Until then the tables lack those elements.
    void DeferTables() { m_Deferred = true; }
    void SettleTables();

    AtomicM<unsigned long> m_RefCount;
    TrkInventoryHashTableC m_InventoryHash;
    TrkInventoryHashTableC m_InventoryDiffHash;

private:
    // Both tables' entries of one element read while the tables wait.
    struct PendingT {
        TrkInventoryHashElemC* m_Flat;
        TrkInventoryHashElemC* m_Deep;
    };
    // Adds the pending entries from..to to table (their m_Flat or m_Deep).
    static void addPending(TrkInventoryHashTableC& table, const PendingT* from, const PendingT* to,
                           TrkInventoryHashElemC* PendingT::*side);

    StringC m_SystemId;
    // The blocks of both tables' entries.
    TrkFingerprintElemC::SourceT m_Blocks;
    bool m_Deferred = false;
    std::vector<PendingT> m_Pending;
};
