// HashTblC: a chained hash table whose links live inside the elements
// (HashElementC). The key sits at a fixed byte offset inside every element;
// hashing and key comparison are the table kind's own. The number of chains
// follows a ladder of primes, growing and shrinking with the load. An owning
// table deletes the elements it drops. Not locked: one thread at a time.
#pragma once

#include <cstddef>

#include "common/hshlib/HashElementC.h"
#include "common/string/api/BasicTypes.h"

typedef U32BitT UIntT;

// The default ladder of chain counts.
extern const UIntT TableSizes[];
const UIntT MaxSizeIndex = 34;

// Slot order: the destructor, HtHash, HtHashMatch.
class HashTblC {
public:
    // The ladder is sizes_p with max_index rungs, or the default one when
    // sizes_p is null; an empty ladder is a broken invariant. Starts at the
    // first rung with every chain empty.
    HashTblC(size_t offset, BooleanT can_delete, const UIntT* sizes_p, UIntT max_index);
    // Unlinks every element, deleting them when the table owns elements.
    virtual ~HashTblC();
    HashTblC(const HashTblC&) = delete;
    HashTblC& operator=(const HashTblC&) = delete;

    // A chain index in 0 .. size - 1 for the key (the element's address plus
    // the key offset).
    virtual UIntT HtHash(UIntT size, const void* key) = 0;
    // Whether keys a and b are equal.
    virtual BooleanT HtHashMatch(const void* a, const void* b) = 0;

    // Puts the element at the head of its chain, replacing the first element
    // with an equal key: an owning table deletes that one, otherwise it is
    // handed back through old_body_pp (cleared first, when given). False for
    // null.
    BooleanT HtAdd(HashElementC* body_p, HashElementC** old_body_pp);
    // Puts the element at the head of its chain without looking for equal
    // keys. False for null.
    BooleanT HtInsert(HashElementC* body_p);
    // The first element whose key matches, or null (also for a null key).
    void* HtFind(const void* key_p);
    // The next element after item_p in its chain with a matching key, or null.
    void* HtNextMatch(const HashElementC* item_p);
    // Unlinks the first element with a matching key, if any: deleted by an
    // owning table, else handed back through del_body_pp (cleared first).
    // False for a null key, true otherwise.
    BooleanT HtDelete(const void* key_p, HashElementC** del_body_pp);
    // Unlinks exactly that element (deleted by an owning table).
    BooleanT HtDeleteByAddress(const HashElementC* item_p);
    // Unlink without deleting, whatever the ownership: the first element
    // whose key matches element_p's / element_p itself.
    BooleanT HtDeleteEntry(HashElementC* element_p);
    BooleanT HtDeleteElement(HashElementC* element_p);
    // Empties every chain, deleting the elements when the table owns them or
    // can_delete is true; the chain count stays.
    void HtClear(BooleanT can_delete);

    // The built-in iterator: the next element, or null at the end and on
    // every later call until ResetIterator(). Every change resets it.
    void* operator()();
    void ResetIterator();

    size_t KeyOffset() const { return key_offset; }

    // Count users of the trace state, making it for the first and deleting
    // it with the last.
    static BooleanT HtInitialise();
    static BooleanT HtFinalise();
    // Parses a level specification into the trace state (made when needed).
    static BooleanT HtParseTrace(char* flags, BooleanT set);

    // The table an end marker names, or null for a real element (or null).
    static HashTblC* ChainEnd(const HashElementC* he_p);
    // This table's end marker.
    HashElementC* ChainEnd() const;
    // Traces the chain from start_p to its end marker.
    void DumpChain(HashElementC* start_p);

    size_t key_offset;
    BooleanT deletable;
    const UIntT* tbl_sizes_p;
    UIntT max_tbl_size;
    const UIntT* size_p;  // the current rung
    int load;
    HashElementC** tbl_p;  // one head per chain
    int it_slot;           // -1 before the first chain
    HashElementC* it_element_p;

private:
    const void* keyOf(const HashElementC* element) const {
        return reinterpret_cast<const char*>(element) + key_offset;
    }
    bool isEnd(const HashElementC* he_p) const { return ChainEnd(he_p) != nullptr; }
    UIntT chainOf(const void* key);
    // Unlinks *link_pp (which must be an element) and counts it off.
    HashElementC* unlinkAt(HashElementC** link_pp);
    // Links body_p at the head of chain, counts it in and resets the iterator.
    void linkAtHead(UIntT chain, HashElementC* body_p, bool tracing);
    // An owning table deletes a dropped element; others hand it back.
    void dispose(HashElementC* element, HashElementC** out_pp);
    void removeFirst(UIntT chain, const void* key_p, const HashElementC* item_p,
                     HashElementC** out_pp, bool tracing);
    void HtExpandTable();
    void HtContractTable();
    void HtResizeTable(UIntT new_size, UIntT old_size);
    void traceChains(const char* label);
};
