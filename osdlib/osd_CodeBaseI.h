// Where a file comes from: its name, its reference and its size.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

class osd_CodeBaseI : public osd_BaseI {
public:
    virtual BooleanT GetFileName(const char*& p_sOut) const = 0;
    virtual BooleanT GetHref(const char*& p_sOut) const = 0;
    // False and 0 when no size is held (absent, negative or too large).
    virtual BooleanT GetSize(long& p_nOut) const = 0;
};
