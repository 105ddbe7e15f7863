// The default element factory: ElementImpl nodes.
#pragma once

#include "xmllib/ElementFactory.h"
#include "xmllib/xml_MemoryAllocatorC.h"

class ElementFactoryImpl : public ElementFactory {
public:
    XML_RECORDED(TYPE_ELEMENT_FACTORY_IMPL)

    Element* create(const char* name, int type) override;
};
