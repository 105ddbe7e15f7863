// A walk over children or attributes of the validating parser's tree.
#pragma once

#include "common/string/api/BasicTypes.h"

class Enumeration {
public:
    virtual ~Enumeration() {}
    // Restarts the walk.
    virtual void firstElement() = 0;
    virtual BooleanT hasMoreElements() = 0;
    // The next item and moves on; null after the last.
    virtual void* nextElement() = 0;
};
