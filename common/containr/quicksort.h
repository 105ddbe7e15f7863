// In-place sort behind every array sort.
#pragma once

#include <cstddef>

// Sorts count elements of size bytes at base; cmp gets closure and two
// element addresses and returns a negative value when a sorts before b.
// Non-recursive median-of-three quicksort with a final insertion sort; not
// stable. Scans stay inside the array even for an inconsistent cmp.
void quicksort(void* base, size_t count, size_t size,
               int (*cmp)(void* closure, const void* a, const void* b), void* closure);
