#pragma once
// Declaration records of the event-driven parser: the internal subset's
// entities, attribute-list declarations and the names met in content, kept
// in name hash tables. Every name and text a record points to lives in the
// pool of the same DTD; the records are owned by the hash tables.

#include "common/xmlparse/XmlHashTable.h"
#include "common/xmlparse/XmlStringPool.h"

struct BINDING;

struct PREFIX {
    const XML_Char* name;  // null for the default prefix
    BINDING* binding;      // binding in force, or null
};

// A general entity.
struct ENTITY {
    const XML_Char* name;
    const XML_Char* textPtr;  // replacement text of an internal entity, UTF-8, not terminated
    size_t textLen;
    const XML_Char* systemId;
    const XML_Char* base;
    const XML_Char* publicId;
    const XML_Char* notation;  // set for an unparsed entity
    char open;                 // its replacement text is being parsed
};

// name[-1] is the mark character that start-tag processing uses: 0 between
// start tags, 1 for an attribute seen in the current tag, 2 for one seen whose
// prefixed name still has to be expanded.
struct ATTRIBUTE_ID {
    XML_Char* name;
    PREFIX* prefix;
    char maybeTokenized;  // some element declares it with a type other than CDATA
    char xmlns;           // the name is xmlns or starts with "xmlns:"
};

struct DEFAULT_ATTRIBUTE {
    const ATTRIBUTE_ID* id;
    char isCdata;
    const XML_Char* value;  // null for #IMPLIED and #REQUIRED
};

// Ids remembered per element type, by position in the tag.
constexpr size_t c_RecentAttributeIds = 8;

struct ELEMENT_TYPE {
    const XML_Char* name;
    PREFIX* prefix;
    size_t nDefaultAtts;
    size_t allocDefaultAtts;
    DEFAULT_ATTRIBUTE* defaultAtts;  // in declaration order
    // The ids of the attributes the last tag of this type specified, by
    // position: tags of a type tend to repeat their attribute names.
    ATTRIBUTE_ID* recentIds[c_RecentAttributeIds];
};

struct DTD {
    HASH_TABLE generalEntities;
    HASH_TABLE elementTypes;
    HASH_TABLE attributeIds;
    HASH_TABLE prefixes;
    STRING_POOL pool;
    int complete;    // every declaration so far has been processed
    int standalone;  // the XML declaration said standalone="yes"
    const XML_Char* base;
    PREFIX defaultPrefix;  // its binding is the default namespace
};

// Empty tables and pool, complete = 1; returns 1.
int dtdInit(DTD* dtd);
// Frees the default-attribute arrays, the tables with their records and the pool.
void dtdDestroy(DTD* dtd);
// Copies every name and text of oldDtd into newDtd's pool; 0 when memory runs
// out (newDtd is then still to be destroyed by its owner).
int dtdCopy(DTD* newDtd, const DTD* oldDtd);
