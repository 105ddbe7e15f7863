#include "common/containr/HashTableC.h"

#include "common/cmnlib/assert.h"

namespace {

inline HashValT rotr(HashValT v, unsigned n) { return (v >> n) | (v << (32u - n)); }

inline HashValT mixWord(HashValT h, HashValT w) {
    h ^= w;
    h = h * 1103515245u + 12345u;
    return rotr(h, 26) ^ w;
}

const double c_maxLoad = 0.9;

}  // namespace

HashTableC::HashTableC()
    : count(0), bits_mask(0), array(new HashArrayC), empty_lists(0), generation(0) {
    grow();
}

HashTableC::~HashTableC() { delete array; }

BooleanT HashTableC::matches(HashElemI* element, HashKeyCP key) const {
    return element->matches(key, this);
}

size_t HashTableC::shrinkHash(HashValT h) const {
    size_t i = h & bits_mask;
    if (i >= buckets()) i = h & (bits_mask >> 1);
    return i;
}

HashElemI* HashTableC::get(HashKeyCP key) const {
    HashListC* list = bucket(shrinkHash(hashOf(key)));
    for (HashElemI* e = static_cast<HashElemI*>(list->Head()); e != nullptr; e = e->next()) {
        if (matches(e, key)) return e;
    }
    return nullptr;
}

HashElemI* HashTableC::next(HashElemI* current, HashKeyCP key) const {
    if (current == nullptr) {
        current = get(key);
        if (current == nullptr) {
            CMN_ASSERT(current);
            return nullptr;
        }
    }
    for (HashElemI* e = current->next(); e != nullptr; e = e->next()) {
        if (matches(e, key)) return e;
    }
    return nullptr;
}

void HashTableC::add(HashElemI* element) {
    if (element->inSomeTable()) {
        CMN_ASSERT_MSG(false, "Element incorrectly initialized or already in another hashtable");
        return;
    }
    ++generation;
    ++count;
    while (static_cast<double>(count) / static_cast<double>(buckets()) > c_maxLoad) grow();
    element->hash_r() = hashOf(element->key());
    HashListC* list = bucket(shrinkHash(element->hash_r()));
    if (list->isEmpty()) --empty_lists;
    list->prepend(element);
    prefetchNextSplit();
}

void HashTableC::reserve(size_t n) {
    while (static_cast<double>(n) / static_cast<double>(buckets()) > c_maxLoad) grow();
}

// Each add grows the table by about one bucket, whose split walks the
// elements of an older bucket: their cache lines are asked for one add
// ahead, while the caller makes its next element.
void HashTableC::prefetchNextSplit() const {
    const size_t n = buckets();
    const HashValT mask = n > bits_mask ? bits_mask * 2 + 1 : bits_mask;
    const size_t split = n & (mask >> 1);
    if (split >= n) return;
    // Not the null of an empty bucket: a fetch of page 0 costs a failed
    // page walk.
    const ListElemI* head = bucket(split)->Head();
    if (head != nullptr) __builtin_prefetch(head);
}

HashElemI* HashTableC::put(HashElemI* element) {
    HashElemI* old = get(element->key());
    if (old != nullptr) remove(old);
    add(element);
    return old;
}

HashElemI* HashTableC::remove(HashKeyCP key) {
    HashElemI* e = get(key);
    if (e != nullptr) remove(e);
    return e;
}

BooleanT HashTableC::remove(HashElemI* element) {
    if (!element->inSomeTable()) return false;
    HashListC* list = bucket(shrinkHash(element->hash_r()));
    if (!list->remove(element)) return false;
    ++generation;
    --count;
    if (list->isEmpty()) ++empty_lists;
    return true;
}

BooleanT HashTableC::removeElem(HashElemI* element) {
    if (!element->inSomeTable()) return false;
    HashTableC* table = element->getTable();
    if (table == nullptr) {
        CMN_ASSERT_MSG(false, "Can't remove element, it isn't in any table");
        return false;
    }
    return table->remove(element);
}

BooleanT HashTableC::destroy(HashKeyCP key) {
    HashElemI* e = remove(key);
    if (e == nullptr) return false;
    e->destroy();
    return true;
}

void HashTableC::clear() {
    unlinkAll(false, [](size_t) {});
}

void HashTableC::destroyAll() {
    unlinkAll(true, [](size_t) {});
}

// Linear hashing: the new bucket n - 1 takes from bucket (n - 1) & low the
// elements whose cached hash has the mask's top bit set; both keep their
// relative order.
void HashTableC::grow() {
    HashListC* fresh = array->grow(this);
    size_t n = buckets();
    ++empty_lists;
    if (n == 1) return;  // the first bucket: nothing to split
    if (n - 1 > bits_mask) bits_mask = bits_mask * 2 + 1;
    HashValT low = bits_mask >> 1;
    HashValT split = bits_mask & ~low;
    HashListC* old = bucket((n - 1) & low);
    if (old->isEmpty()) return;
    ++empty_lists;
    HashListC kept(this);
    ListElemI* freshTail = nullptr;
    ListElemI* keptTail = nullptr;
    while (!old->isEmpty()) {
        HashElemI* e = static_cast<HashElemI*>(old->Head());
        old->remove(e);
        if ((e->hash_r() & split) != 0) {
            fresh->insertAfter(e, freshTail);
            freshTail = e;
        } else {
            kept.insertAfter(e, keptTail);
            keptTail = e;
        }
    }
    old->appendAll(&kept);
    if (!fresh->isEmpty()) --empty_lists;
    if (!old->isEmpty()) --empty_lists;
}

HashValT HashTableC::hashString(const char* s) {
    HashValT h = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p != 0) {
        HashValT w = 0;
        for (unsigned shift = 0; shift < 32 && *p != 0; shift += 8) {
            w |= static_cast<HashValT>(*p++) << shift;
        }
        h = mixWord(h, w);
    }
    return h;
}

HashValT HashTableC::hashBlock(const char* p, size_t len) {
    HashValT h = 0;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    while (len > 0) {
        size_t chunk = len < 4 ? len : 4;
        HashValT w = 0;
        for (size_t i = 0; i < chunk; ++i) {
            w = (w << 8) | b[i];
        }
        h = mixWord(h, w);
        b += chunk;
        len -= chunk;
    }
    return h;
}

HashValT HashTableC::maskFor(size_t n) {
    HashValT mask = 0;
    while (mask < n - 1) mask = mask * 2 + 1;
    return mask;
}

void HashTableC::dump(FILE* stream) const {
    FILE* out = stream != nullptr ? stream : stdout;
    fprintf(out, "Dumping table at %p, size=%d (%d empty), mask=%X\n",
            static_cast<const void*>(this), static_cast<int>(buckets()),
            static_cast<int>(empty_lists), bits_mask);
    for (size_t i = 0; i < buckets(); ++i) {
        HashListC* list = bucket(i);
        if (list->isEmpty()) continue;
        fprintf(out, "\t0x%X:", static_cast<unsigned>(i));
        for (HashElemI* e = static_cast<HashElemI*>(list->Head()); e != nullptr; e = e->next()) {
            fputc(' ', out);
            e->dump(out, bits_mask);
        }
        fputc('\n', out);
    }
}

BooleanT HashTableC::checkConsistency() {
    bool ok = true;
    HashValT mask = maskFor(buckets());
    if (mask != bits_mask) {
        fprintf(stderr, "bits_mask 0x%lX incorrect, should be 0x%lX\n",
                static_cast<unsigned long>(bits_mask), static_cast<unsigned long>(mask));
        bits_mask = mask;
        ok = false;
    }
    size_t empties = 0;
    for (size_t i = 0; i < buckets(); ++i) {
        HashListC* list = bucket(i);
        if (list->isEmpty()) ++empties;
        for (HashElemI* e = static_cast<HashElemI*>(list->Head()); e != nullptr; e = e->next()) {
            if (e->hash_r() != hashOf(e->key())) {
                fputs("Element hash value wrong: ", stderr);
                e->dump(stderr, 0xFFFFFFFFu);
                fputc('\n', stderr);
                ok = false;
            }
            if (shrinkHash(e->hash_r()) != i) {
                fputs("Element in wrong list: ", stderr);
                e->dump(stderr, 0xFFFFFFFFu);
                fputc('\n', stderr);
                ok = false;
            }
        }
    }
    if (empties != empty_lists) {
        fprintf(stderr, "empty_lists %d incorrect, should be %d\n", static_cast<int>(empty_lists),
                static_cast<int>(empties));
        ok = false;
    }
    if (!ok) fputs("consistency check failed\n", stderr);
    return ok;
}
