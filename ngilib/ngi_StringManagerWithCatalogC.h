// The string manager the interaction managers hold, made with the name of
// the user-interface catalogue (the preference UIMsgCatPath). The name is
// offered as the module catalogue; texts come from the process-wide
// catalogue chain with the compiled default records as fallback.
#pragma once

#include "ngilib/ngi_StringManagerC.h"

class ErrCatalogI;

class ngi_StringManagerWithCatalogC : public ngi_StringManagerC {
public:
    explicit ngi_StringManagerWithCatalogC(const char* p_sCatalogFile);
    ngi_StringManagerWithCatalogC(const ngi_StringManagerWithCatalogC&) = delete;
    ngi_StringManagerWithCatalogC& operator=(const ngi_StringManagerWithCatalogC&) = delete;
    ~ngi_StringManagerWithCatalogC() override;

    // Replaces the name; null keeps no name (an open catalogue stays),
    // otherwise OpenCatalog runs.
    void SetCatalog(const char* p_sCatalogFile);
    // With a name and no catalogue yet: offers the name as the module
    // catalogue and, when that succeeds, takes the process-wide one.
    void OpenCatalog();
    // The catalogue is the process's and is never released here.
    void CloseCatalog() {}

    const char* GetCatalogFilename() const { return m_sCatalogFilename; }
    ErrCatalogI* GetCatalog() const { return m_poCatalog; }

private:
    char* m_sCatalogFilename;
    ErrCatalogI* m_poCatalog;
};
