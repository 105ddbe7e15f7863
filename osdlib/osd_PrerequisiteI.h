// A condition the machine must meet before installation: software (name,
// version, match rule, product code) or hardware (class and property, the
// values as children).
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

class osd_PrerequisiteI : public osd_BaseI {
public:
    virtual BooleanT GetType(const char*& p_sOut) const = 0;
    // Only for the type "Software" (any case); otherwise false, nothing set.
    virtual BooleanT GetSoftwareValues(const char*& p_sName, const char*& p_sVersion,
                                       const char*& p_sMatch, const char*& p_sProductCode) const = 0;
    // Only for the type "Hardware" (any case); otherwise false, nothing set.
    virtual BooleanT GetHardwareValues(const char*& p_sHardwareClass, const char*& p_sProperty) const = 0;
};
