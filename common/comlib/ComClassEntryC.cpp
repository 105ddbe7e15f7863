#include "common/comlib/ComClassEntryC.h"

ComClassEntryC::~ComClassEntryC() {
    if (inSomeTable()) {
        HashTableC::removeElem(this);
    }
}

BooleanT ComClassEntryC::matches(HashKeyCP key, const HashTableC*) {
    return *static_cast<const StringC*>(key) == m_Key ? 1 : 0;
}

ComClassTableC::~ComClassTableC() {}

HashValT ComClassTableC::hashOf(HashKeyCP key) const {
    const StringC& text = *static_cast<const StringC*>(key);
    const UTF8T* bytes = text.utf8();
    const HashValT hash = hashString(reinterpret_cast<const char*>(bytes));
    text.utf8Release(bytes);
    return hash;
}
