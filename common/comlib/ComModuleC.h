// ComModuleC: one loaded plug-in module and its entry points.
#pragma once

#include "common/comlib/ComRegistryI.h"
#include "common/file/DynLoadC.h"
#include "common/string/api/StringC.h"

class CodeFileC;

// The entry points "JexComModuleInitialize" and "JexComModuleFinalize" of a
// module, each called with the registry.
extern "C" {
typedef JexResultT (*ComModuleInitializeFPT)(ComRegistryI* registry);
typedef JexResultT (*ComModuleFinalizeFPT)(ComRegistryI* registry);
}

// Plug-in code runs with the program's rights, so a module is loaded only
// from an absolute path whose file and directory are writable by nobody but
// their owner, and owned by root or the effective user. A refused module is
// not loaded (Connected is false) and a COM trace line says why.
class ComModuleC {
public:
    // Loads name with the platform suffix appended.
    explicit ComModuleC(const StringC& name);
    // Loads the file open at p_File, which the caller has judged
    // (CodeFileC), through that descriptor.
    explicit ComModuleC(const CodeFileC& p_File);
    // Unloads the library.
    ~ComModuleC();
    ComModuleC(const ComModuleC&) = delete;
    ComModuleC& operator=(const ComModuleC&) = delete;

    BooleanT Connected() const { return m_Module.Connected(); }
    // The entry's result, or 0x80000001 when the module has no such entry.
    JexResultT Register(ComRegistryI* registry);
    JexResultT UnRegister(ComRegistryI* registry);

    DynLoadC m_Module;
    ComModuleInitializeFPT m_InitializeFP;
    ComModuleFinalizeFPT m_FinalizeFP;

private:
    // The entry points of a connected module.
    void findEntries();
};
