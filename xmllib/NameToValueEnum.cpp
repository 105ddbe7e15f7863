#include "xmllib/NameToValueEnum.h"

#include "xmllib/Attribute.h"
#include "xmllib/Attributes.h"

Attribute* NameToValueEnum::staticAttr = nullptr;

void* NameToValueEnum::nextElement() {
    stl_ListItemS* node = iter.ListItem();
    if (node == nullptr) return nullptr;
    iter.Next();
    staticAttr = new Attribute(map_NameKey::keyOf(node)->s, Attributes::valueOf(node->pItem));
    return staticAttr;
}
