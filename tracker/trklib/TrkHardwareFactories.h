// The factories of the built-in hardware class providers, their class table
// and their registration with the component registry by id and by name.
#pragma once

#include <cstddef>

#include "common/comlib/ComObjectEntryC.h"
#include "common/comlib/ComRegistryI.h"

// One provider of the family, in the order of the class table.
struct TrkHWProviderRowT {
    const char* m_Name;         // the provider name of the name registry
    const char* m_Description;  // the class id text
    const JEXGUID* m_Clsid;
    ComFactoryCreateFPT m_Clone;  // null while the provider is not built
};

// The seventeen rows.
const TrkHWProviderRowT* TrkHardwareProviderRows(size_t* p_Count);

// The class table of the built providers, null-terminated, in row order;
// it lives as long as the process.
ComObjectEntryC** TrkHardwareClassTable();

// Registers the class table with registry (a factory each, kept by the
// registry) and binds each created factory's name to its class id in the
// name registry. The component server's failure, the name registry's
// failure (the factories then stay registered by id only), else 0.
JexResultT TrkRegisterHardwareProviders(ComRegistryI* p_Registry);
