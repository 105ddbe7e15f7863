#include "common/string/api/StringKeyedHashElemC.h"

#include "common/string/api/StringKeyedHashC.h"
#include "common/string/impl/StringKeyRules.h"

StringKeyedHashElemC::~StringKeyedHashElemC() {
    if (inSomeTable()) {
        HashTableC::removeElem(this);
    }
}

BooleanT StringKeyedHashElemC::matches(HashKeyCP key, const HashTableC* table) {
    const BooleanT caseIndep =
        table != nullptr && static_cast<const StringKeyedHashC*>(table)->case_indep;
    return stringkey::matches(keyval, key, caseIndep);
}

void StringKeyedHashElemC::dump(FILE* stream, HashValT mask) {
    stringkey::dump(stream, keyval, this, hash_val & mask);
}
