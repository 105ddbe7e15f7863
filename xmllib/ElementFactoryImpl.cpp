#include "xmllib/ElementFactoryImpl.h"

#include "xmllib/ElementImpl.h"

Element* ElementFactoryImpl::create(const char* name, int type) {
    ElementImpl* e = new ElementImpl(type);
    if (name != nullptr) e->tag = Name::create(name);
    return e;
}
