#include "xmllib/Attributes.h"

#include <cstring>

#include "common/cmnlib/StrCase.h"
#include "xmllib/Attribute.h"

char* Attributes::storedNull() {
    static char s_null[1] = {0};
    return s_null;
}

const char* Attributes::valueOf(const void* item) {
    return item == storedNull() ? nullptr : static_cast<const char*>(item);
}

Attributes::Attributes() : attributesEnum(new NameToValueEnum(&attr)) {}

char* Attributes::put(const Name& name, const char* value) {
    char* copy = value != nullptr ? xml_StrDup(value) : storedNull();
    stl_ListItemS* node = attr.find(name);
    if (node != nullptr) {
        char* previous = const_cast<char*>(valueOf(node->pItem));
        node->pItem = copy;
        return previous;
    }
    attr.insert(new Name(name), copy);
    return nullptr;
}

char* Attributes::put(const char* name, const char* value) {
    Name key(name);
    if (key.s != nullptr) UpCase(reinterpret_cast<unsigned char*>(key.s));
    char* upper = xml_StrDup(value);
    if (upper != nullptr) UpCase(reinterpret_cast<unsigned char*>(upper));
    return put(key, upper);
}

const char* Attributes::get(const Name& name) {
    stl_ListItemS* node = attr.find(name);
    return node != nullptr ? valueOf(node->pItem) : nullptr;
}

const char* Attributes::get(const char* name) {
    std::string key = Name::upper(name);
    return get(Name::view(name != nullptr ? key.c_str() : nullptr));
}

void Attributes::remove(const char* name) { attr.erase(Name::view(name)); }

Attribute* Attributes::lookup(const Name& name) {
    NameToValueEnum walk(&attr);
    while (walk.hasMoreElements()) {
        Attribute* a = static_cast<Attribute*>(walk.nextElement());
        if (Name::compare(a->getName(), name.s) == 0) return a;
    }
    return nullptr;
}

Enumeration* Attributes::attributes() {
    attributesEnum->firstElement();
    return attributesEnum;
}
