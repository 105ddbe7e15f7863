/*
 * Makes the factories of a class table on demand and offers them to the component registry.
 * Register and GetCOMObject share the factory kept in m_Instance, and GetCOMObject needs no
 * registration first. Register also has the handle stored in m_RegId, and Unregister resets both
 * fields. The registry takes no reference, so the table's own must keep a factory alive while it
 * is registered.
 */
#include "common/comlib/ComServerC.h"

#include "common/cmnlib/assert.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/error/api/ResultCodes.h"

namespace {

// The table's factory for the entry, made on first use; null when the
// creator makes none.
ComFactoryC* factoryOf(ComObjectEntryC* entry) {
    if (entry->m_Instance == nullptr && entry->m_FactoryCreate != nullptr) {
        entry->m_Instance = entry->m_FactoryCreate();
    }
    return entry->m_Instance;
}

bool present(const void* entries, const void* registry) {
    // A process may continue after assertFatal, so false lets the caller return an error instead
    // of walking a null table.
    if (entries == nullptr) {
        assertFatal("m_Entries != 0", __FILE__, __LINE__);
        return false;
    }
    if (registry == nullptr) {
        assertFatal("p_Registry != 0", __FILE__, __LINE__);
        return false;
    }
    return true;
}

}  // namespace

ComServerC::~ComServerC() {}

JexResultT ComServerC::Register(ComRegistryI* registry) {
    if (!present(m_Entries, registry)) {
        return toJexResult(c_errBadArgument);
    }
    for (ComObjectEntryC** p = m_Entries; *p != nullptr; ++p) {
        ComObjectEntryC* entry = *p;
        // Lets Register run again: with one entry registered under handle 5 and another refused at
        // 0, only the second is offered, with the factory it already has.
        if (entry->m_RegId != 0) {
            continue;
        }
        ComFactoryC* factory = factoryOf(entry);
        if (factory != nullptr) {
            (void)registry->RegisterClassObject(entry->m_CLSID, factory, &entry->m_RegId);
        }
    }
    return 0;
}

JexResultT ComServerC::Unregister(ComRegistryI* registry) {
    if (!present(m_Entries, registry)) {
        return toJexResult(c_errBadArgument);
    }
    for (ComObjectEntryC** p = m_Entries; *p != nullptr; ++p) {
        ComObjectEntryC* entry = *p;
        // Unregistering comes before Release: the registry holds the bare pointer and would
        // otherwise be left with one to a deleted factory.
        if (entry->m_RegId != 0) {
            (void)registry->UnRegisterClassObject(entry->m_RegId);
        }
        if (entry->m_Instance != nullptr) {
            entry->m_Instance->Release();
        }
        entry->m_Instance = nullptr;
        entry->m_RegId = 0;
    }
    return 0;
}

JexResultT ComServerC::GetCOMObject(const JexGuidT& clsid, const JexGuidT& iid,
                                    IUnknown** out) {
    if (m_Entries == nullptr) {
        assertFatal("m_Entries != 0", __FILE__, __LINE__);
        return toJexResult(c_errBadArgument);
    }
    for (ComObjectEntryC** p = m_Entries; *p != nullptr; ++p) {
        ComObjectEntryC* entry = *p;
        if (!(entry->m_CLSID == clsid)) {
            continue;
        }
        ComFactoryC* factory = factoryOf(entry);
        if (factory == nullptr) {
            assertFatal("l_EntryP->m_Instance != 0", __FILE__, __LINE__);
            return toJexResult(c_errFailure);
        }
        // QueryInterface takes the caller's reference; the table keeps its own.
        return factory->QueryInterface(iid, reinterpret_cast<void**>(out));
    }
    return toJexResult(c_errNotFound);
}

JexBooleanT ComServerC::IsLocked() { return ComServerCounterC::GetCount() > 0; }
