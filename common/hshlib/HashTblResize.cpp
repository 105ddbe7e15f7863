// Growing and shrinking along the ladder, the built-in iterator, chain dumps
// and the trace state.
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/hshlib/HashTblC.h"
#include "common/hshlib/HashTrace.h"
#include "common/trclib/DevTrace.h"
#include "common/trclib/TraceC.h"

namespace {

const char* const c_class = "HashTblC";

}  // namespace

TraceC* HashTraceFlags_p = nullptr;
int HashTraceFlagsCnt = 0;

bool HashTraceOn(char letter, char level) {
    return HashTraceFlags_p != nullptr && HashTraceFlags_p->TrcTest(letter, level);
}

BooleanT HashTblC::HtInitialise() {
    ++HashTraceFlagsCnt;
    if (HashTraceFlags_p == nullptr) HashTraceFlags_p = new TraceC;
    return HashTraceFlags_p != nullptr;
}

BooleanT HashTblC::HtFinalise() {
    if (HashTraceFlagsCnt > 0 && --HashTraceFlagsCnt == 0) {
        delete HashTraceFlags_p;
        HashTraceFlags_p = nullptr;
    }
    return true;
}

BooleanT HashTblC::HtParseTrace(char* flags, BooleanT set) {
    if (HashTraceFlags_p == nullptr && !HtInitialise()) return false;
    return HashTraceFlags_p->TrcParseArgs(flags, set);
}

void HashTblC::HtExpandTable() {
    if (HashTraceOn('t', 8))
        TrcOut("%s::HtExpandTable: this = %p\n", c_class, static_cast<void*>(this));
    if (size_p == tbl_sizes_p + max_tbl_size - 1) return;
    const long current = static_cast<long>(size_p[0]);
    const long next = static_cast<long>(size_p[1]);
    if (load > current + 2 * (next - current)) {
        HtResizeTable(size_p[1], size_p[0]);
        ++size_p;
    }
}

void HashTblC::HtContractTable() {
    if (HashTraceOn('t', 9)) {
        TrcOut("%s::HtContractTable: this = %p\n", c_class, static_cast<void*>(this));
    }
    if (size_p == tbl_sizes_p) return;
    if (load < static_cast<long>(size_p[-1])) {
        HtResizeTable(size_p[-1], size_p[0]);
        --size_p;
    }
}

// Elements keep their relative order: each is appended to its new chain.
void HashTblC::HtResizeTable(UIntT new_size, UIntT old_size) {
    if (new_size == old_size) {
        HASH_TABLE_ASSERT(new_size != old_size);
        return;
    }
    const bool tracing = HashTraceOn('t', 10);
    if (tracing) TrcOut("%s::HtResizeTable(%u, %u)\n", c_class, new_size, old_size);
    HashElementC** old_tbl_p = tbl_p;
    HashElementC** new_tbl_p = new HashElementC*[new_size];
    std::vector<HashElementC**> tails(new_size);
    for (UIntT i = 0; i < new_size; ++i) {
        new_tbl_p[i] = ChainEnd();
        tails[i] = &new_tbl_p[i];
    }
    for (UIntT i = 0; i < old_size; ++i) {
        if (tracing) DumpChain(old_tbl_p[i]);
        HashElementC* element_p = old_tbl_p[i];
        while (!isEnd(element_p)) {
            if (element_p == nullptr) {
                HASH_TABLE_ASSERT_MSG(false, "old_tbl_p[i]");
                break;
            }
            HashElementC* next_p = element_p->he_link_p;
            const UIntT chain = HtHash(new_size, keyOf(element_p)) % new_size;
            if (tracing) {
                TrcOut("%s::Moving %p on chain %d\n", c_class, static_cast<void*>(element_p),
                       static_cast<int>(chain));
            }
            element_p->he_link_p = ChainEnd();
            *tails[chain] = element_p;
            tails[chain] = &element_p->he_link_p;
            element_p = next_p;
        }
    }
    tbl_p = new_tbl_p;
    delete[] old_tbl_p;
}

void HashTblC::ResetIterator() {
    it_slot = -1;
    it_element_p = ChainEnd();
}

void* HashTblC::operator()() {
    const bool tracing = HashTraceOn('t', 11);
    if (tracing) {
        TrcOut("%s::operator() called with: it_slot = %d, it_element_p = %p\n", c_class, it_slot,
               static_cast<void*>(it_element_p));
    }
    if (!isEnd(it_element_p) && it_element_p != nullptr) it_element_p = it_element_p->he_link_p;
    if (isEnd(it_element_p)) {
        const int slots = static_cast<int>(*size_p);
        if (tracing) {
            TrcOut("%s::searching for next non-NULL slot (#slots = %d).\n", c_class, slots);
        }
        while (it_slot < slots && isEnd(it_element_p)) {
            if (++it_slot < slots) it_element_p = tbl_p[it_slot];
        }
    }
    if (tracing) {
        TrcOut("%s::operator() returning:\n\tit_slot = %d\n\tit_element_p = %p\n\t", c_class,
               it_slot, static_cast<void*>(it_element_p));
        DumpChain(it_element_p);
    }
    return isEnd(it_element_p) || it_element_p == nullptr ? nullptr : it_element_p;
}

void HashTblC::DumpChain(HashElementC* start_p) {
    if (start_p == nullptr) {
        HASH_TABLE_ASSERT(start_p);
        return;
    }
    TrcOut("HashTblC:: ");
    HashElementC* element_p = start_p;
    while (!isEnd(element_p) && element_p != nullptr) {
        TrcOut("%p links to ", static_cast<void*>(element_p));
        element_p = element_p->he_link_p;
    }
    TrcOut("HashTblC %p\n", static_cast<void*>(ChainEnd(element_p)));
}
