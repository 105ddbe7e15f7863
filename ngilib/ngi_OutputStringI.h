// A display text with an optional truncator.
#pragma once

#include "common/string/api/BasicTypes.h"

class sxk_StringTruncatorI;

// Six slots in this order and no virtual destructor: implementations are
// deleted through their own classes.
class ngi_OutputStringI {
public:
    // Copies text and truncator of a non-null source other than this object.
    virtual void Copy(const ngi_OutputStringI* p_poSource) = 0;
    // True when there is a non-empty text.
    virtual operator BooleanT() const = 0;
    // NUL-terminated 8-bit text in the system encoding; may be null.
    virtual const char* GetText() const = 0;
    virtual void SetText(const char* p_sText) = 0;
    // Not owned; null for none.
    virtual sxk_StringTruncatorI* GetTruncator() const = 0;
    virtual void SetTruncator(sxk_StringTruncatorI* p_poTruncator) = 0;

protected:
    ~ngi_OutputStringI() = default;
};
