// A user domain: the default domain text and the inherit and user-select
// flags with whether each was given.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

class osd_UserDomainI : public osd_BaseI {
public:
    virtual BooleanT Default(const char*& p_sOut) const = 0;
    virtual BooleanT Inherit(BooleanT& p_bOut) const = 0;
    virtual BooleanT UserSelect(BooleanT& p_bOut) const = 0;
};
