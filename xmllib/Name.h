// A name of the validating parser: its own copy of a text (may be null).
// Names are equal when both texts are null or both equal byte for byte, and
// ordered by strcmp with a null text first; the hash takes no part.
#pragma once

#include <string>

#include "xmllib/xml_MemoryAllocatorC.h"

class Name {
public:
    XML_RECORDED(TYPE_NAME)

    Name() : s(nullptr), hash(0) {}
    // A recorded copy of text.
    explicit Name(const char* text) : s(xml_StrDup(text)), hash(0) {}
    // A name that refers to text without copying it, for look-ups and for
    // the tables made once: text must outlive it.
    struct ViewT {};
    Name(const char* text, ViewT) : s(const_cast<char*>(text)), hash(0) {}
    static Name view(const char* text) { return Name(text, ViewT()); }
    Name(const Name& other) : s(xml_StrDup(other.s)), hash(other.hash) {}
    Name& operator=(const Name& other);
    // Frees nothing: the text is a recorded allocation of its own.
    virtual ~Name() {}

    // A new recorded name.
    static Name* create(const char* text);
    // Does nothing (released with the recorded memory).
    static void destroy(Name*) {}

    // text upper-cased (the empty text for null).
    static std::string upper(const char* text);

    // -1, 0 or 1.
    static int compare(const char* a, const char* b);
    bool operator==(const Name& other) const { return compare(s, other.s) == 0; }
    bool operator!=(const Name& other) const { return !(*this == other); }
    bool operator<(const Name& other) const { return compare(s, other.s) < 0; }

    char* s;
    int hash;
};
