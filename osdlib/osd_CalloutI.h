// A piece of code attached to the installation: class id and name, whether
// it is mandatory, its code bases and every attribute as a name-value list.
// Its getters follow the four of the dependency interface.
#pragma once

#include "osdlib/osd_DependencyI.h"

class StringArrayC;

class osd_CalloutI : public osd_DependencyI {
public:
    virtual BooleanT ClassID(const char*& p_sOut) const = 0;
    virtual BooleanT ClassName(const char*& p_sOut) const = 0;
    // The flag (true only for "true" in any case); returns whether it was given.
    virtual BooleanT Mandatory(BooleanT& p_bOut) const = 0;
    virtual int NumCodebases() const = 0;
    // The "HREF" of the code base at the position; null outside or without one.
    virtual const char* NthCodebase(int p_nIndex) const = 0;
    // Names and values of all attributes, position by position; owned by the node.
    virtual StringArrayC* AttrNames() = 0;
    virtual StringArrayC* AttrValues() = 0;
};
