#include "common/xmlbind/XmlMappedAttributeC.h"

#include "common/containr/HashTableC.h"

XmlMappedAttributeC::~XmlMappedAttributeC() {
    if (inSomeTable()) {
        HashTableC::removeElem(this);
    }
}

BooleanT XmlMappedAttributeC::matches(HashKeyCP key, const HashTableC*) {
    return *static_cast<const StringC*>(key) == attr_name;
}
