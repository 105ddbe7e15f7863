#include "common/containr/quicksort.h"

#include <cstring>
#include <memory>

namespace {

const ptrdiff_t c_threshold = 4;  // segments of at most this many element steps are left

class SorterC {
public:
    SorterC(char* base, size_t count, size_t size,
            int (*cmp)(void*, const void*, const void*), void* closure)
        : m_base(base), m_count(count), m_size(static_cast<ptrdiff_t>(size)), m_cmp(cmp),
          m_closure(closure), m_pivot(new char[size]) {}

    void run() {
        if (m_count > static_cast<size_t>(c_threshold)) partitionAll();
        insertionSort();
    }

private:
    char* at(ptrdiff_t off) const { return m_base + off; }
    int cmp(const void* a, const void* b) const { return m_cmp(m_closure, a, b); }
    bool less(ptrdiff_t a, ptrdiff_t b) const { return cmp(at(a), at(b)) < 0; }

    void swap(ptrdiff_t a, ptrdiff_t b) const {
        char* pa = at(a);
        char* pb = at(b);
        for (ptrdiff_t i = 0; i < m_size; ++i) {
            char c = pa[i];
            pa[i] = pb[i];
            pb[i] = c;
        }
    }

    // Orders lo, mid and hi, then splits [lo, hi] around a copy of mid.
    void partition(ptrdiff_t lo, ptrdiff_t hi, ptrdiff_t& left, ptrdiff_t& right) const {
        ptrdiff_t mid = lo + m_size * ((hi - lo) / m_size / 2);
        if (less(mid, lo)) swap(mid, lo);
        if (less(hi, mid)) {
            swap(mid, hi);
            if (less(mid, lo)) swap(mid, lo);
        }
        std::memcpy(m_pivot.get(), at(mid), static_cast<size_t>(m_size));
        left = lo + m_size;
        right = hi - m_size;
        do {
            while (left < hi && cmp(at(left), m_pivot.get()) < 0) left += m_size;
            while (right > lo && cmp(m_pivot.get(), at(right)) < 0) right -= m_size;
            if (left < right) {
                swap(left, right);
                left += m_size;
                right -= m_size;
            } else if (left == right) {
                left += m_size;
                right -= m_size;
                break;
            }
        } while (left <= right);
    }

    // Segment bounds kept on an explicit stack; the larger side is pushed
    // and the smaller taken first, so the depth stays below log2(count).
    void partitionAll() {
        struct SegmentT {
            ptrdiff_t lo;
            ptrdiff_t hi;
        };
        SegmentT stack[8 * sizeof(size_t) + 1];
        size_t depth = 1;  // one dummy entry
        const ptrdiff_t t = c_threshold * m_size;
        ptrdiff_t lo = 0;
        ptrdiff_t hi = m_size * static_cast<ptrdiff_t>(m_count - 1);
        while (depth > 0) {
            ptrdiff_t left = 0;
            ptrdiff_t right = 0;
            partition(lo, hi, left, right);
            bool leftSmall = right - lo <= t;
            bool rightSmall = hi - left <= t;
            if (leftSmall && rightSmall) {
                --depth;
                lo = stack[depth].lo;
                hi = stack[depth].hi;
            } else if (leftSmall) {
                lo = left;
            } else if (rightSmall) {
                hi = right;
            } else if (right - lo > hi - left) {
                stack[depth++] = SegmentT{lo, right};
                lo = left;
            } else {
                stack[depth++] = SegmentT{left, hi};
                hi = right;
            }
        }
    }

    // The smallest of the first five goes to the front as a sentinel; then
    // each element from the third on is moved back to its place.
    void insertionSort() const {
        const ptrdiff_t end = m_size * static_cast<ptrdiff_t>(m_count - 1);
        const ptrdiff_t limit = end < c_threshold * m_size ? end : c_threshold * m_size;
        ptrdiff_t smallest = 0;
        for (ptrdiff_t run = m_size; run <= limit; run += m_size) {
            if (less(run, smallest)) smallest = run;
        }
        if (smallest != 0) swap(smallest, 0);
        for (ptrdiff_t run = 2 * m_size; run <= end; run += m_size) {
            ptrdiff_t cand = run - m_size;
            while (cand >= 0 && less(run, cand)) cand -= m_size;
            cand += m_size;
            if (cand != run) moveBack(run, cand);
        }
    }

    // Moves the element at from to place, shifting those between up by one.
    void moveBack(ptrdiff_t from, ptrdiff_t place) const {
        const size_t n = static_cast<size_t>(m_size);
        std::memcpy(m_pivot.get(), at(from), n);
        std::memmove(at(place + m_size), at(place), static_cast<size_t>(from - place));
        std::memcpy(at(place), m_pivot.get(), n);
    }

    char* m_base;
    size_t m_count;
    ptrdiff_t m_size;
    int (*m_cmp)(void*, const void*, const void*);
    void* m_closure;
    std::unique_ptr<char[]> m_pivot;
};

}  // namespace

void quicksort(void* base, size_t count, size_t size,
               int (*cmp)(void* closure, const void* a, const void* b), void* closure) {
    if (count == 0 || size == 0) return;
    SorterC(static_cast<char*>(base), count, size, cmp, closure).run();
}
