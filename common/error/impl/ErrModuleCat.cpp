#include "common/error/api/ErrModuleCat.h"

#include <vector>

#include "common/error/impl/ErrCatSwitchC.h"
#include "common/tracing/api/TraceClassC.h"

namespace {

TraceClassC s_trcOpen = {nullptr, "0Error/Catalog/Open"};

// Catalogues taken out of use. They are not freed: another thread may be
// reading a text from one at this moment.
void retire(ErrCatalogC* cat) {
    static std::vector<ErrCatalogC*>* const s_retired = new std::vector<ErrCatalogC*>;
    s_retired->push_back(cat);
}

}  // namespace

ErrorT ErrSetModuleCat(const char*) { return 0; }

ErrorT ErrDisableModuleCat() {
    ErrCatalogC* previous = ErrModuleCat().exchange(new ErrCatalogC(StringC()));
    if (previous != nullptr) {
        if (s_trcOpen()) {
            s_trcOpen("Replaced previous catalog with empty one", ArgListC());
        }
        retire(previous);
    }
    return 0;
}
