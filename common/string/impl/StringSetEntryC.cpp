#include "common/string/api/StringSetEntryC.h"

#include "common/string/api/StringSetC.h"
#include "common/string/impl/StringKeyRules.h"

StringSetEntryC::~StringSetEntryC() {
    if (inSomeTable()) {
        HashTableC::removeElem(this);
    }
}

BooleanT StringSetEntryC::matches(HashKeyCP key, const HashTableC* table) {
    const BooleanT caseIndep = table != nullptr && static_cast<const StringSetC*>(table)->case_indep;
    return stringkey::matches(value(), key, caseIndep);
}

void StringSetEntryC::dump(FILE* stream, HashValT mask) {
    stringkey::dump(stream, value(), this, hash_val & mask);
}
