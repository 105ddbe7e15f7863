// The catalogue chain: module catalogue, process catalogue of the current
// locale (with the system error strings for set 0), then the default text.
#pragma once

#include "common/containr/AtomicM.h"
#include "common/error/api/ErrCatalogI.h"
#include "common/error/impl/ErrCatalogC.h"

class ErrCatSwitchC : public ErrCatalogI {
public:
    StringC getMessage(ErrSevT& sev, ErrorT err, const char* def_str,
                       const char* style) override;
    // Passes the level to the module catalogue and the process catalogue.
    ErrorT setUserLevel(StringC userLevel) override;
};

// The installation's catalogue, null until ErrGetCat opens it. Stored only
// by atomic exchange; never freed once published.
AtomicM<ErrCatalogC*>& ErrModuleCat();
