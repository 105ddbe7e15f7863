// StringHashElementC: an element keyed by an owned copy of a text.
#pragma once

#include "common/hshlib/HashElementC.h"

class StringHashElementC : public HashElementC {
public:
    // Free; the text is copied (null gives no text).
    explicit StringHashElementC(const char* text);
    // Unlinks itself from its table, then frees the text.
    ~StringHashElementC() override;

    // The text, or the empty text.
    const char* GetString() const { return m_sString != nullptr ? m_sString : ""; }

    char* m_sString;  // owned
};
