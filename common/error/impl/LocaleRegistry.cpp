#include "common/error/impl/LocaleRegistry.h"

#include <clocale>

#include "common/string/api/StringMapM.h"
#include "common/error/impl/LocaleC.h"
#include "common/ipc/CountingLatchC.h"

namespace {

// Both live as long as the process: locales and facets are never freed.
CountingLatchC& localeLatch() {
    static CountingLatchC* s_latch = new CountingLatchC;
    return *s_latch;
}

StringMapM<LocaleC*, StringC>& localeMap() {
    static StringMapM<LocaleC*, StringC>* s_map = new StringMapM<LocaleC*, StringC>;
    return *s_map;
}

}  // namespace

LocaleLatchHoldC::LocaleLatchHoldC() { localeLatch().enter(); }

LocaleLatchHoldC::~LocaleLatchHoldC() { localeLatch().leave(); }

LocaleI* LocaleForCurrentName(LocaleIdT& lcid) {
    LocaleLatchHoldC hold;
    const char* name = setlocale(LC_ALL, nullptr);
    lcid = StringC(name != nullptr ? name : "C", "ascii");
    StringMapM<LocaleC*, StringC>& map = localeMap();
    auto found = map.get(lcid);
    if (found.found()) {
        return found.Value();
    }
    LocaleC* locale = new LocaleC(lcid);
    map.add(lcid, locale);
    return locale;
}
