// What a tree traversal calls for each entry.
#pragma once

#include "common/string/api/BasicTypes.h"

class sxk_FileIterVisitorC {
public:
    virtual ~sxk_FileIterVisitorC() {}
    // A file (or a link, never followed); false stops the whole walk.
    virtual BooleanT File(const char* p_sFile) = 0;
    // A directory, before its contents; false skips its contents.
    virtual BooleanT Dir(const char* p_sDir) = 0;
};
