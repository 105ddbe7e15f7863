// Declarations of the map templates with their default functors.
#pragma once

#include "common/containr/HashFunctors.h"

template <class K, class V>
class HashElemM;
template <class K, class V, class H = hashOf<K>, class E = equal<K>>
class HashMapM;
template <class K, class V, class H = hashOf<K>, class E = equal<K>>
class HashResultM;
template <class K, class V, class H = hashOf<K>, class E = equal<K>>
class HashIteratorM;
