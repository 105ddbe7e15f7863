#include "common/containr/HashIteratorC.h"

#include "common/containr/HashErrors.h"

namespace {

// The one place the changed-table failure is produced. The code is returned
// to the caller and not recorded in the error buffer; should it ever be
// recorded or traced, that happens here.
ErrorT tableChangedError() { return c_errHashTableChanged; }

}  // namespace

HashIteratorC::HashIteratorC(const HashTableC* table, BooleanT allowDups)
    : table(table), list_num(0), curr(nullptr), generation(0), allow_dups(allowDups) {
    rewind();
}

void HashIteratorC::rewind() {
    list_num = 0;
    curr = nullptr;
    generation = table->generation;
}

bool HashIteratorC::changed(ErrorT& err) const {
    if (generation != table->generation) {
        err = tableChangedError();
        return true;
    }
    err = 0;
    return false;
}

HashElemI* HashIteratorC::headFrom(size_t bucketIndex) {
    for (list_num = bucketIndex; list_num < table->buckets(); ++list_num) {
        ListElemI* head = table->bucket(list_num)->Head();
        if (head != nullptr) return static_cast<HashElemI*>(head);
    }
    return nullptr;
}

bool HashIteratorC::firstOfKey(HashElemI* candidate) const {
    HashKeyCP key = candidate->key();
    HashListC* list = table->bucket(list_num);
    for (HashElemI* e = static_cast<HashElemI*>(list->Head()); e != nullptr; e = e->next()) {
        if (table->matches(e, key)) return e == candidate;
    }
    return false;
}

HashElemI* HashIteratorC::following(HashElemI* from) {
    if (from == nullptr) return headFrom(list_num);
    for (HashElemI* e = from->next(); e != nullptr; e = e->next()) {
        if (allow_dups || firstOfKey(e)) return e;
    }
    return headFrom(list_num + 1);
}

HashElemI* HashIteratorC::next(ErrorT& err) {
    if (changed(err)) return nullptr;
    curr = following(curr);
    return curr;
}

HashElemI* HashIteratorC::current(ErrorT& err) {
    if (changed(err)) return nullptr;
    if (curr == nullptr) curr = following(nullptr);
    return curr;
}

HashElemI* HashIteratorC::remove(ErrorT& err) {
    HashElemI* victim = current(err);
    if (victim == nullptr) return nullptr;
    // Remember the bucket successor, then choose the follower among the
    // elements that remain.
    HashElemI* successor = victim->next();
    const_cast<HashTableC*>(table)->remove(victim);
    generation = table->generation;
    if (successor == nullptr) {
        curr = headFrom(list_num + 1);
    } else if (allow_dups || firstOfKey(successor)) {
        curr = successor;
    } else {
        curr = following(successor);
    }
    return victim;
}
