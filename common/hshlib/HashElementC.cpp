#include "common/hshlib/HashElementC.h"

#include "common/cmnlib/assert.h"
#include "common/hshlib/HashTblC.h"
#include "common/hshlib/HashTrace.h"
#include "common/trclib/DevTrace.h"

namespace {

const char* const c_liveEntryText =
    "he_link_p == 0 && \"Destroying LIVE entry in Hash Table; call HeDeleteEntry from your "
    "destructor\"";

}  // namespace

HashElementC::HashElementC(HashElementC* link_p) : he_link_p(link_p) {
    if (HashTraceOn('e', 0)) {
        TrcOut("%s::%s(link_p = %p)\n", "HashElementC", "HashElementC", static_cast<void*>(link_p));
    }
}

HashElementC::~HashElementC() { HASH_ELEMENT_ASSERT_MSG(he_link_p == nullptr, c_liveEntryText); }

HashTblC* HashElementC::ToTable() const {
    const HashElementC* element = this;
    while (element != nullptr && HashTblC::ChainEnd(element->he_link_p) == nullptr) {
        element = element->he_link_p;
    }
    return element != nullptr ? HashTblC::ChainEnd(element->he_link_p) : nullptr;
}

void HashElementC::HeDeleteEntry() {
    if (HashTraceOn('e', 1)) TrcOut("%s::HeDeleteEntry\n", "HashElementC");
    HashTblC* table = ToTable();
    if (table != nullptr) table->HtDeleteEntry(this);
}

void HashElementC::HeDeleteElement() {
    if (HashTraceOn('e', 1)) TrcOut("%s::HeDeleteEntry\n", "HashElementC");
    HashTblC* table = ToTable();
    if (table != nullptr) table->HtDeleteElement(this);
}
