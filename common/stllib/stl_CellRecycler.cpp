#include "common/stllib/stl_CellRecycler.h"

#include <new>

#include <sanitizer/asan_interface.h>

#if defined(__SANITIZE_THREAD__)
#define STL_PLAIN_CELLS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define STL_PLAIN_CELLS 1
#endif
#endif

#if defined(STL_PLAIN_CELLS)

void* stl_CellAllocate() { return ::operator new(c_StlCellSize); }

void stl_CellFree(void* cell) { ::operator delete(cell); }

#else

namespace {

// At most this many freed cells are kept per thread (2 MB).
constexpr size_t c_Kept = 65536;

struct FreeCellS {
    FreeCellS* next;
};

// Set once the thread's stack is gone (a trivially destructible flag, still
// readable while later destructors of the thread free cells).
thread_local bool t_bStackGone = false;

struct CellStackS {
    FreeCellS* top = nullptr;
    size_t count = 0;
    ~CellStackS() {
        t_bStackGone = true;
        while (top != nullptr) {
            ASAN_UNPOISON_MEMORY_REGION(top, c_StlCellSize);
            FreeCellS* next = top->next;
            ::operator delete(top);
            top = next;
        }
    }
};

thread_local CellStackS t_oStack;

}  // namespace

void* stl_CellAllocate() {
    if (!t_bStackGone && t_oStack.top != nullptr) {
        FreeCellS* cell = t_oStack.top;
        ASAN_UNPOISON_MEMORY_REGION(cell, c_StlCellSize);
        t_oStack.top = cell->next;
        --t_oStack.count;
        return cell;
    }
    return ::operator new(c_StlCellSize);
}

void stl_CellFree(void* cell) {
    if (cell == nullptr) return;
    if (t_bStackGone || t_oStack.count >= c_Kept) {
        ::operator delete(cell);
        return;
    }
    FreeCellS* freed = static_cast<FreeCellS*>(cell);
    freed->next = t_oStack.top;
    ASAN_POISON_MEMORY_REGION(freed, c_StlCellSize);
    t_oStack.top = freed;
    ++t_oStack.count;
}

#endif
