// A named text of the package.
#pragma once

#include "common/string/api/StringC.h"
#include "osdlib/osd_BaseI.h"

class osd_PropertyI : public osd_BaseI {
public:
    // Empty when absent.
    virtual StringC GetName() const = 0;
    virtual StringC GetValue() const = 0;
};
