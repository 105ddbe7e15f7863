// Growable arrays: new[] storage whose used and allocated element counts the
// caller keeps. Capacity follows a growth percentage (min_factor) and a
// minimum increment in elements (min_quant).
#pragma once

#include <cstddef>

// The array to use from now on for used + grow elements. A total that is not
// positive deletes the array, sets current_r to 0 and returns null. Otherwise
// the target capacity is max(needed * (100 + min_factor) / 100, needed +
// min_quant); the array grows to it when too small and shrinks to it when
// current_r exceeds it by more than min_quant and by more than the growth
// percentage. A new array keeps the first min(used, needed) elements.
void* ReSize(void* buf_p, size_t used, long grow, size_t& current_r, size_t elem_size,
             size_t min_quant, int min_factor);
// The same with int and short counters; the capacity never exceeds what the
// counter can hold, and a total beyond it is a broken invariant (the array is
// then returned unchanged).
void* Realloc(void* buf, int used, int grow, int& current_r, int min_quant, int min_factor,
              int elem_size);
void* ReSize(void* buf_p, short used, short grow, short& current_r, size_t elem_size,
             short min_quant, int min_factor);

// Replaces del_nitems elements at first_item by ins_nitems elements copied
// from new_p (nothing is copied when new_p is null or the count 0), resizing
// the array as ReSize does and adjusting items_used; returns the array to use.
// The ranges must lie inside the used elements (broken invariant otherwise;
// the array is then returned unchanged).
void* Replace(void* items_p, size_t& items_used, size_t& items_alloc, int first_item,
              int del_nitems, void* new_p, size_t ins_nitems, size_t item_size, size_t min_quant,
              int min_factor);

// Deletes an array made by the functions above; null is ignored.
void FreeReSized(void* buf_p);
