// Hash map from strings to strings, optionally ignoring the case of keys.
#pragma once

#include <cstdio>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "common/string/api/StringKeyedHashC.h"
#include "common/string/api/StringMapElementC.h"

// The HashTableC operations with the element type fixed. The map owns its
// elements: clear(), destroyAll() and the destructor delete them; the
// remove operations hand the element to the caller.
class StringMapC : public StringKeyedHashC {
public:
    // case_indep: keys compare with equalCI.
    explicit StringMapC(BooleanT case_indep) : StringKeyedHashC(case_indep) {}

    // The newest element with the key, or null.
    StringMapElementC* get(StringC key) const { return cast(HashTableC::get(&key)); }
    // The next element with the key after current (null: after get(key)).
    StringMapElementC* next(StringMapElementC* current, StringC key) const {
        return cast(HashTableC::next(current, &key));
    }
    // Links the element; an element of an equal key stays behind it.
    void add(StringMapElementC* element) { HashTableC::add(element); }
    // Links the element and returns the one it replaced (the caller owns it).
    StringMapElementC* put(StringMapElementC* element) { return cast(HashTableC::put(element)); }
    // Unlinks and returns the newest element with the key (the caller owns it).
    StringMapElementC* remove(StringC key) { return cast(HashTableC::remove(&key)); }
    BooleanT remove(StringMapElementC* element) { return HashTableC::remove(element); }
    static BooleanT removeElem(StringMapElementC* element) { return HashTableC::removeElem(element); }
    // Deletes every element.
    void clear() { HashTableC::destroyAll(); }
    // Deletes the newest element with the key; false when there is none.
    BooleanT destroy(StringC key) { return HashTableC::destroy(&key); }
    void destroyAll() { HashTableC::destroyAll(); }
    size_t size() const { return count; }
    void dump(FILE* stream) const { HashTableC::dump(stream); }
    BooleanT checkConsistency() { return HashTableC::checkConsistency(); }

private:
    static StringMapElementC* cast(HashElemI* element) {
        return static_cast<StringMapElementC*>(element);
    }
};
