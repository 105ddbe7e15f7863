// ComServerC: publishes a class table's factories in the component registry.
#pragma once

#include "common/comlib/ComObjectEntryC.h"
#include "common/comlib/ComRegistryI.h"

// The table is not owned. The destructor neither unregisters nor releases.
class ComServerC {
public:
    explicit ComServerC(ComObjectEntryC** entries) : m_Entries(entries) {}
    virtual ~ComServerC();
    ComServerC(const ComServerC&) = delete;
    ComServerC& operator=(const ComServerC&) = delete;

    // Registers every entry not registered yet, making its factory when the
    // entry has none. A class the registry refuses keeps m_RegId 0 and its
    // factory. 0 (the registrations' results are not examined).
    JexResultT Register(ComRegistryI* registry);
    // Unregisters the registered entries and gives back the table's
    // reference on every factory it made; entries return to their start.
    JexResultT Unregister(ComRegistryI* registry);
    // The class object of clsid (made when needed) seen as iid;
    // 0x80000005 when clsid is not in the table.
    JexResultT GetCOMObject(const JexGuidT& clsid, const JexGuidT& iid, IUnknown** out);
    // While ComServerCounterC counts live objects or locks.
    JexBooleanT IsLocked();

    ComObjectEntryC** m_Entries;
};
