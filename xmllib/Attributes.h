// The attributes of one element: a map from upper-case name to value text,
// sorted by name, one entry per name. Keys and values are recorded copies.
#pragma once

#include "xmllib/Enumeration.h"
#include "xmllib/NameToValueEnum.h"
#include "xmllib/map_NameKey.h"

class Attribute;

class Attributes {
public:
    XML_RECORDED(TYPE_ATTRIBUTES)

    Attributes();
    // The size hint is not used.
    explicit Attributes(int) : Attributes() {}
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    virtual ~Attributes() { removeAll(); }

    // Replaces the value of a present name (answering the previous value) or
    // inserts copies of both (answering null). A null value is kept as null.
    char* put(const Name& name, const char* value);
    // Upper-cases copies of both texts, the value too, then put(Name, ...).
    char* put(const char* name, const char* value);
    // The value, or null when absent.
    const char* get(const Name& name);
    // Upper-cases a copy of the name first.
    const char* get(const char* name);
    // Removes the entry whose key equals the text exactly (not upper-cased).
    void remove(const char* name);
    // A new Attribute of the first entry with that name, or null.
    Attribute* lookup(const Name& name);
    void removeAll() { attr.clear(); }
    int size() const { return attr.size(); }
    // The one walk over the entries, restarted.
    Enumeration* attributes();

    // The stored form of a null value (a map holds no null item).
    static char* storedNull();
    static const char* valueOf(const void* item);

    map_NameKey attr;
    Enumeration* attributesEnum;
};
