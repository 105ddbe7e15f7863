#include "common/comlib/UnixComClassEntryC.h"

#include "common/containr/HashIteratorC.h"

UnixComClassEntryC::~UnixComClassEntryC() {
    if (inSomeTable()) {
        HashTableC::removeElem(this);
    }
}

BooleanT UnixComClassEntryC::matches(HashKeyCP key, const HashTableC*) {
    return *static_cast<const ComGuidC*>(key) == m_CLSID;
}

UnixComClassTableC::~UnixComClassTableC() {}

HashValT UnixComClassTableC::hashOf(HashKeyCP key) const {
    char text[c_jexGuidTextLen + 1];
    JexGuidText(*static_cast<const ComGuidC*>(key), text, sizeof text);
    return hashString(text);
}

UnixComClassEntryC* UnixComClassTableC::Find(const JexGuidT& clsid) const {
    const ComGuidC key(clsid);
    return static_cast<UnixComClassEntryC*>(get(&key));
}

UnixComClassEntryC* UnixComClassTableC::FindHandle(unsigned long handle) const {
    if (handle == 0) {
        return nullptr;
    }
    HashIteratorC walk(this, 1);
    ErrorT err = 0;
    while (HashElemI* e = walk.next(err)) {
        UnixComClassEntryC* entry = static_cast<UnixComClassEntryC*>(e);
        if (entry->m_Handle == handle) {
            return entry;
        }
    }
    return nullptr;
}

unsigned long UnixComClassTableC::NextHandle() { return ++m_LastHandle; }
