// Hash map keyed by StringC with exact keys.
#pragma once

#include "common/containr/HashMapM.h"
#include "common/string/api/StringMapFunctors.h"

// Arguments in the order value type, key type (the reverse of HashMapM); the
// key type is StringC (the default).
template <class V, class K = StringC>
using StringMapM = HashMapM<K, V, StringMapHashOf<K>, equal<K>>;
