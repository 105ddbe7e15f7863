// A placeholder location: it carries no address and nothing is fetched.
#pragma once

#include "xmllib/xml_MemoryAllocatorC.h"

class URL {
public:
    XML_RECORDED(TYPE_URL)

    int dummy = 0;
};
