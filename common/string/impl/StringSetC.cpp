#include "common/string/api/StringSetC.h"

#include "common/string/impl/StringKeyRules.h"

HashValT StringSetC::hashOf(HashKeyCP key) const { return stringkey::hashOf(key, case_indep); }

namespace {

void destroyIfAny(HashElemI* element) {
    if (element != nullptr) {
        element->destroy();
    }
}

}  // namespace

void StringSetC::add(StringC s) { destroyIfAny(HashTableC::put(new StringSetEntryC(s))); }

void StringSetC::remove(StringC s) { destroyIfAny(HashTableC::remove(&s)); }
