// Another package the described one depends on. The callout interface
// derives from this one.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

class osd_DependencyI : public osd_BaseI {
public:
    // Always present.
    virtual BooleanT GetAction(const char*& p_sOut) const = 0;
    virtual BooleanT GetType(const char*& p_sOut) const = 0;
    virtual BooleanT GetPkgName(const char*& p_sOut) const = 0;
    // Whether an operating-system, language or architecture filter is a child.
    virtual BooleanT HasFilteringData() = 0;
};
