#include "common/string/api/StringKeyedHashC.h"

#include "common/string/impl/StringKeyRules.h"

HashValT StringKeyedHashC::hashOf(HashKeyCP key) const { return stringkey::hashOf(key, case_indep); }
