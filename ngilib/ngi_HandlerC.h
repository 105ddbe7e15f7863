// A handler a manager runs, such as at the end of a session.
// Slots: destructors, RunHandler.
#pragma once

#include "common/string/api/BasicTypes.h"

class ngi_HandlerC {
public:
    virtual ~ngi_HandlerC() {}
    virtual BooleanT RunHandler() = 0;
};
