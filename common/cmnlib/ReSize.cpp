#include "common/cmnlib/ReSize.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "common/cmnlib/assert.h"

namespace {

// Counts are handled as signed 64-bit values so that differences cannot wrap.
typedef long long CountT;

CountT targetCapacity(CountT needed, CountT min_quant, int min_factor) {
    return std::max(needed * (100 + min_factor) / 100, needed + min_quant);
}

bool keepsArray(CountT current, CountT needed, CountT target, CountT min_quant, int min_factor) {
    if (current <= target) return current >= needed;
    return !(current - min_quant > target && current * 100 / (100 + min_factor) > target);
}

// The common rule; max_count bounds the capacity for narrow counters.
void* resizeTo(void* buf_p, CountT used, CountT needed, CountT& current, CountT elem_size,
               CountT min_quant, int min_factor, CountT max_count) {
    if (needed <= 0) {
        FreeReSized(buf_p);
        current = 0;
        return nullptr;
    }
    CountT target = std::min(targetCapacity(needed, min_quant, min_factor), max_count);
    if (keepsArray(current, needed, target, min_quant, min_factor)) return buf_p;
    char* fresh_p = new char[static_cast<size_t>(target * elem_size)];
    CountT kept = std::min(used, needed);
    if (buf_p != nullptr && kept > 0) memcpy(fresh_p, buf_p, static_cast<size_t>(kept * elem_size));
    FreeReSized(buf_p);
    current = target;
    return fresh_p;
}

template <typename CounterT>
void* resizeNarrow(void* buf_p, CountT used, CountT grow, CounterT& current_r, CountT elem_size,
                   CountT min_quant, int min_factor) {
    const CountT max_count = std::numeric_limits<CounterT>::max();
    if (used + grow > max_count) {
        CMN_ASSERT_MSG(false, "used + grow fits the counter");
        return buf_p;
    }
    CountT current = current_r;
    void* result_p =
        resizeTo(buf_p, used, used + grow, current, elem_size, min_quant, min_factor, max_count);
    current_r = static_cast<CounterT>(current);
    return result_p;
}

void moveTail(void* items_p, size_t from, size_t to, size_t count, size_t item_size) {
    if (count == 0) return;
    char* base_p = static_cast<char*>(items_p);
    memmove(base_p + to * item_size, base_p + from * item_size, count * item_size);
}

}  // namespace

void FreeReSized(void* buf_p) { delete[] static_cast<char*>(buf_p); }

void* ReSize(void* buf_p, size_t used, long grow, size_t& current_r, size_t elem_size,
             size_t min_quant, int min_factor) {
    CountT current = static_cast<CountT>(current_r);
    void* result_p = resizeTo(buf_p, static_cast<CountT>(used), static_cast<CountT>(used) + grow,
                              current, static_cast<CountT>(elem_size),
                              static_cast<CountT>(min_quant), min_factor, LLONG_MAX);
    current_r = static_cast<size_t>(current);
    return result_p;
}

void* Realloc(void* buf, int used, int grow, int& current_r, int min_quant, int min_factor,
              int elem_size) {
    return resizeNarrow(buf, used, grow, current_r, elem_size, min_quant, min_factor);
}

void* ReSize(void* buf_p, short used, short grow, short& current_r, size_t elem_size,
             short min_quant, int min_factor) {
    return resizeNarrow(buf_p, used, grow, current_r, static_cast<CountT>(elem_size), min_quant,
                        min_factor);
}

void* Replace(void* items_p, size_t& items_used, size_t& items_alloc, int first_item,
              int del_nitems, void* new_p, size_t ins_nitems, size_t item_size, size_t min_quant,
              int min_factor) {
    if (!(first_item >= 0 && static_cast<size_t>(first_item) <= items_used)) {
        CMN_ASSERT_MSG(false, "first_item >= 0 && (size_t)first_item <= items_used");
        return items_p;
    }
    if (!(del_nitems >= 0 && static_cast<size_t>(first_item + del_nitems) <= items_used)) {
        CMN_ASSERT_MSG(false, "del_nitems >= 0 && (size_t)(first_item+del_nitems) <= items_used");
        return items_p;
    }
    const size_t tail_from = static_cast<size_t>(first_item) + static_cast<size_t>(del_nitems);
    const size_t tail_count = items_used - tail_from;
    const size_t ins_at = static_cast<size_t>(first_item);
    const long delta = static_cast<long>(ins_nitems) - del_nitems;
    // The elements after the replaced range move down before the array may
    // shrink, and up once it has grown.
    if (delta < 0) moveTail(items_p, tail_from, ins_at + ins_nitems, tail_count, item_size);
    char* base_p = static_cast<char*>(
        ReSize(items_p, items_used, delta, items_alloc, item_size, min_quant, min_factor));
    if (delta > 0) moveTail(base_p, tail_from, ins_at + ins_nitems, tail_count, item_size);
    if (new_p != nullptr && ins_nitems > 0) {
        memcpy(base_p + ins_at * item_size, new_p, ins_nitems * item_size);
    }
    items_used = static_cast<size_t>(static_cast<long>(items_used) + delta);
    return base_p;
}
