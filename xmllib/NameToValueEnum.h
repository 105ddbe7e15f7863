// Walks a map from Name to value text, yielding a new Attribute per entry.
#pragma once

#include "common/stllib/stl_ListIteratorI.h"
#include "xmllib/Enumeration.h"
#include "xmllib/map_NameKey.h"

class Attribute;

class NameToValueEnum : public Enumeration {
public:
    XML_RECORDED(TYPE_NAME_TO_VALUE_ENUM)

    // m is not owned.
    explicit NameToValueEnum(map_NameKey* map) : m(map), iter(map) {}
    void firstElement() override { iter = stl_iterator(m); }
    BooleanT hasMoreElements() override { return !iter.IsDone(); }
    // A new recorded Attribute of the next entry (kept in staticAttr too);
    // null after the last.
    void* nextElement() override;

    // The last Attribute made by any walk.
    static Attribute* staticAttr;

    map_NameKey* m;
    stl_iterator iter;
};
