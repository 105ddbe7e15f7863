// The language facet, which is also the process catalogue: a catalogue
// file (none until one is set), then the system error strings for set 0.
#pragma once

#include <memory>

#include "common/error/api/ErrCatalogI.h"
#include "common/error/api/LocaleLanguageI.h"
#include "common/error/impl/ErrCatalogC.h"
#include "common/error/impl/ErrSystemCatalogC.h"
#include "common/ipc/LatchC.h"

class LocaleLanguageC : public LocaleLanguageI, public ErrCatalogI {
public:
    explicit LocaleLanguageC(const LocaleIdT& id);
    LocaleLanguageC(const LocaleLanguageC&) = delete;
    LocaleLanguageC& operator=(const LocaleLanguageC&) = delete;

    ErrCatalogI* catalog() override { return this; }
    // Replaces the catalogue file; lookups running in other threads finish
    // with the catalogue they started with.
    ErrorT catalog(StringC path) override;
    LocaleRegionI* region() override { return m_region; }

    StringC getMessage(ErrSevT& sev, ErrorT err, const char* def_str,
                       const char* style) override;
    ErrorT setUserLevel(StringC userLevel) override;

    StringC m_catpath;
    StringC m_userLevel;
    // Read with atomic loads, replaced with atomic stores.
    std::shared_ptr<ErrCatalogC> m_catalog;
    ErrSystemCatalogC m_systemCatalog;
    LocaleRegionI* m_region;
    LocaleIdT lcid;

private:
    LatchC m_writeLatch;  // serialises catalog(path) and setUserLevel
};
