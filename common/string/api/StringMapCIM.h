// Hash map keyed by StringC, keys compared and hashed ignoring case.
#pragma once

#include "common/containr/HashMapM.h"
#include "common/string/api/StringMapFunctors.h"

// Arguments in the order value type, key type (the reverse of HashMapM); the
// key type is StringC (the default).
template <class V, class K = StringC>
using StringMapCIM = HashMapM<K, V, StringMapHashCIOf<K>, StringMapEqualCI<K>>;
