// One installable variant of the package: sizes, type, virtual machine,
// banner, MD5 digest, and its filters, code bases, callouts, prerequisites,
// symbols and dependencies as children.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "osdlib/osd_BaseI.h"

class osd_ImplementationI : public osd_BaseI {
public:
    // False and 0 when no size is held (absent, negative or too large).
    virtual BooleanT GetDiskSize(long& p_nOut) const = 0;
    virtual BooleanT GetMemSize(long& p_nOut) const = 0;
    virtual BooleanT GetImplementationType(const char*& p_sOut) const = 0;
    virtual BooleanT GetVirtualMachine(const char*& p_sOut) const = 0;
    virtual BooleanT GetBanner(const char*& p_sOut) const = 0;
    virtual BooleanT GetBannerHyperlink(const char*& p_sOut) const = 0;
    virtual BooleanT GetMD5(const char*& p_sOut) const = 0;
    // Whether a dependency (not a callout) is a child.
    virtual BooleanT HasDependencyData() = 0;
};
