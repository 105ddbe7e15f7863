// XmlAttributeC: one attribute of a bound element.
#pragma once

#include "common/string/api/StringC.h"

class XmlAttributeC {
public:
    XmlAttributeC(const StringC& name, const StringC& value) : attr_name(name), attr_val(value) {}

    StringC getName() const { return attr_name; }
    StringC getValue() const { return attr_val; }

    StringC attr_name;
    StringC attr_val;
};
