// A header-form line that describes a program icon; its name is its value.
#pragma once

#include "weblib/WebHdrC.h"

class WebAppC;

class WebIconC : public WebHdrC {
public:
    // Parses the line; reports an icon without name, or with an empty
    // "group" or "command" tag. The icon is made in every case.
    WebIconC(const char* p_sBuf, const WebAppC* p_pCache);
    explicit WebIconC(const WebHeaderT* p_pHdr);
    ~WebIconC() override {}

    const char* Name() const { return Value(); }

    const WebAppC* cache_p;
};
