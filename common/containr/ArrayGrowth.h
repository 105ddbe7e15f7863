// Capacity rule shared by the growable arrays.
#pragma once

#include <cstddef>

// The next multiple of 32 above one and a half times the old capacity:
// 0, 32, 64, 128, 224, 352, 544, 832, ...
inline size_t nextArrayCapacity(size_t reserved) { return (((reserved * 3) / 2) | 31u) + 1; }
