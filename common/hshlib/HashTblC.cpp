#include "common/hshlib/HashTblC.h"

#include <cstdint>

#include "common/cmnlib/assert.h"
#include "common/hshlib/HashTrace.h"
#include "common/trclib/DevTrace.h"

namespace {

const char* const c_class = "HashTblC";

void* asPointer(const void* p) { return const_cast<void*>(p); }

// A null link inside a chain is a broken invariant; the walk then stops.
bool brokenLink(const HashElementC* link_p, const char* text) {
    if (link_p != nullptr) return false;
    HASH_TABLE_ASSERT_MSG(false, text);
    return true;
}

}  // namespace

const UIntT TableSizes[MaxSizeIndex] = {
    31,     47,      67,      83,      103,     127,     167,     211,    263,
    311,    467,     701,     1049,    1579,    2371,    3557,    5347,   8039,
    12071,  18119,   29387,   47417,   76829,   124181,  200927,  325187, 526067,
    851801, 1377347, 2228507, 3605741, 5834207, 9440021, 15274667};

HashTblC::HashTblC(size_t offset, BooleanT can_delete, const UIntT* sizes_p, UIntT max_index)
    : key_offset(offset),
      deletable(can_delete),
      tbl_sizes_p(sizes_p != nullptr ? sizes_p : TableSizes),
      max_tbl_size(sizes_p != nullptr ? max_index : MaxSizeIndex),
      load(0) {
    if (HashTraceOn('t', 0)) {
        TrcOut("%s::%s(%d, %d, %p, %d)\n", c_class, c_class, static_cast<int>(offset),
               static_cast<int>(can_delete), asPointer(sizes_p), static_cast<int>(max_index));
    }
    if (max_tbl_size == 0) {
        HASH_TABLE_ASSERT(max_tbl_size > 0);
        tbl_sizes_p = TableSizes;  // a continuing process gets the default ladder
        max_tbl_size = MaxSizeIndex;
    }
    size_p = tbl_sizes_p;
    tbl_p = new HashElementC*[*size_p];
    for (UIntT i = 0; i < *size_p; ++i) tbl_p[i] = ChainEnd();
    ResetIterator();
}

HashTblC::~HashTblC() {
    const bool tracing = HashTraceOn('t', 1);
    if (tracing) TrcOut("%s::~%s(): this = %p\n", c_class, c_class, static_cast<void*>(this));
    for (UIntT i = 0; i < *size_p; ++i) {
        if (tracing && !isEnd(tbl_p[i])) {
            TrcOut("%s::~%s(): Destroy chain %d:\n\t", c_class, c_class, static_cast<int>(i));
            DumpChain(tbl_p[i]);
        }
        while (!isEnd(tbl_p[i])) {
            if (brokenLink(tbl_p[i], "tbl_p[i]")) break;
            dispose(unlinkAt(&tbl_p[i]), nullptr);
        }
    }
    delete[] tbl_p;
}

HashTblC* HashTblC::ChainEnd(const HashElementC* he_p) {
    const uintptr_t bits = reinterpret_cast<uintptr_t>(he_p);
    return (bits & 1u) != 0 ? reinterpret_cast<HashTblC*>(bits & ~static_cast<uintptr_t>(1))
                            : nullptr;
}

HashElementC* HashTblC::ChainEnd() const {
    return reinterpret_cast<HashElementC*>(reinterpret_cast<uintptr_t>(this) | 1u);
}

UIntT HashTblC::chainOf(const void* key) {
    const UIntT chain = HtHash(*size_p, key);
    HASH_TABLE_ASSERT_MSG(chain < *size_p, "*hash_pp");
    return chain < *size_p ? chain : 0;
}

HashElementC* HashTblC::unlinkAt(HashElementC** link_pp) {
    HashElementC* element_p = *link_pp;
    *link_pp = element_p->he_link_p;
    element_p->he_link_p = nullptr;
    --load;
    return element_p;
}

void HashTblC::dispose(HashElementC* element, HashElementC** out_pp) {
    if (deletable) {
        delete element;
    } else if (out_pp != nullptr) {
        *out_pp = element;
    }
}

void HashTblC::linkAtHead(UIntT chain, HashElementC* body_p, bool tracing) {
    body_p->he_link_p = tbl_p[chain];
    tbl_p[chain] = body_p;
    ++load;
    if (tracing) DumpChain(tbl_p[chain]);
    ResetIterator();
}

BooleanT HashTblC::HtAdd(HashElementC* body_p, HashElementC** old_body_pp) {
    if (body_p == nullptr) return false;
    if (old_body_pp != nullptr) *old_body_pp = nullptr;
    const bool tracing = HashTraceOn('t', 2);
    if (tracing) TrcOut("%s::Add(body_p = %p)\n", c_class, static_cast<void*>(body_p));
    HtExpandTable();
    const void* key = keyOf(body_p);
    const UIntT chain = chainOf(key);
    for (HashElementC** link = &tbl_p[chain]; !isEnd(*link); link = &(*link)->he_link_p) {
        if (brokenLink(*link, "next_p")) break;
        if (!HtHashMatch(key, keyOf(*link))) continue;
        if (tracing) TrcOut("%s::Removing existing entry.\n", c_class);
        HashElementC* old_p = unlinkAt(link);
        // Adding an element that is already there only moves it to the head.
        if (old_p != body_p) dispose(old_p, old_body_pp);
        break;
    }
    if (tracing) {
        TrcOut("%s::Adding %s chain %u.\n", c_class,
               isEnd(tbl_p[chain]) ? "into empty" : "at head of", chain);
    }
    linkAtHead(chain, body_p, tracing);
    return true;
}

BooleanT HashTblC::HtInsert(HashElementC* body_p) {
    if (body_p == nullptr) return false;
    const bool tracing = HashTraceOn('t', 3);
    if (tracing) TrcOut("HashTblC::HtInsert(body_p = %p)\n", static_cast<void*>(body_p));
    HtExpandTable();
    const UIntT chain = chainOf(keyOf(body_p));
    if (tracing) {
        TrcOut("Inserting %s chain.\n", isEnd(tbl_p[chain]) ? "into empty" : "at head of");
        DumpChain(tbl_p[chain]);
    }
    linkAtHead(chain, body_p, tracing);
    return true;
}

void* HashTblC::HtFind(const void* key_p) {
    if (key_p == nullptr) return nullptr;
    const bool tracing = HashTraceOn('t', 5);
    if (tracing) TrcOut("%s::Find(key_p = %p)\n", c_class, asPointer(key_p));
    const UIntT chain = chainOf(key_p);
    if (tracing) {
        TrcOut("%s::Find: looking in chain %u:\n\t", c_class, chain);
        DumpChain(tbl_p[chain]);
    }
    for (HashElementC* element_p = tbl_p[chain]; !isEnd(element_p);
         element_p = element_p->he_link_p) {
        if (brokenLink(element_p, "element_p")) break;
        if (HtHashMatch(key_p, keyOf(element_p))) {
            if (tracing) TrcOut("%s::Find: found %p\n", c_class, static_cast<void*>(element_p));
            return element_p;
        }
    }
    if (tracing) TrcOut("%s::Find: not found\n", c_class);
    return nullptr;
}

void* HashTblC::HtNextMatch(const HashElementC* item_p) {
    if (item_p == nullptr || item_p->he_link_p == nullptr) return nullptr;
    const void* key = keyOf(item_p);
    for (HashElementC* next_p = item_p->he_link_p; !isEnd(next_p); next_p = next_p->he_link_p) {
        if (brokenLink(next_p, "next_p")) break;
        if (HtHashMatch(key, keyOf(next_p))) return next_p;
    }
    return nullptr;
}

// Unlinks the first element of the chain that is item_p (when given) or
// whose key matches key_p, disposes of it and shrinks when due.
void HashTblC::removeFirst(UIntT chain, const void* key_p, const HashElementC* item_p,
                           HashElementC** out_pp, bool tracing) {
    for (HashElementC** link = &tbl_p[chain]; !isEnd(*link); link = &(*link)->he_link_p) {
        if (brokenLink(*link, "next_p")) break;
        if (item_p != nullptr ? *link != item_p : !HtHashMatch(key_p, keyOf(*link))) continue;
        if (tracing) {
            TrcOut("%s::Entry being deleted from %s", c_class,
                   link == &tbl_p[chain] ? "the head of the chain.\n" : "in the chain.\n");
        }
        dispose(unlinkAt(link), out_pp);
        HtContractTable();
        break;
    }
    ResetIterator();
}

BooleanT HashTblC::HtDelete(const void* key_p, HashElementC** del_body_pp) {
    if (key_p == nullptr) return false;
    if (del_body_pp != nullptr) *del_body_pp = nullptr;
    const bool tracing = HashTraceOn('t', 4);
    if (tracing) TrcOut("%s::Delete(key_p = %p)\n", c_class, asPointer(key_p));
    removeFirst(chainOf(key_p), key_p, nullptr, del_body_pp, tracing);
    return true;
}

BooleanT HashTblC::HtDeleteByAddress(const HashElementC* item_p) {
    if (item_p == nullptr) return false;
    const bool tracing = HashTraceOn('t', 4);
    if (tracing) TrcOut("%s::Delete(item_p = %p)\n", c_class, asPointer(item_p));
    removeFirst(chainOf(keyOf(item_p)), nullptr, item_p, nullptr, tracing);
    return true;
}

BooleanT HashTblC::HtDeleteEntry(HashElementC* element_p) {
    if (element_p == nullptr) return false;
    const BooleanT owning = deletable;
    deletable = false;
    const BooleanT done = HtDelete(keyOf(element_p), nullptr);
    deletable = owning;
    return done;
}

BooleanT HashTblC::HtDeleteElement(HashElementC* element_p) {
    if (element_p == nullptr) return false;
    const BooleanT owning = deletable;
    deletable = false;
    const BooleanT done = HtDeleteByAddress(element_p);
    deletable = owning;
    return done;
}

void HashTblC::HtClear(BooleanT can_delete) {
    for (UIntT i = 0; i < *size_p; ++i) {
        while (!isEnd(tbl_p[i])) {
            if (brokenLink(tbl_p[i], "tbl_p[i]")) break;
            HashElementC* element_p = unlinkAt(&tbl_p[i]);
            if (deletable || can_delete) delete element_p;
        }
    }
    load = 0;
    ResetIterator();
}
