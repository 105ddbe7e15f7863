// Character string of the stl_ family: one node per character, the item
// pointer's value being the character code, plus an owned flat copy.
#pragma once

#include "common/stllib/stl_ListC.h"

class stl_StringC : public stl_ListC {
  public:
    stl_StringC();
    // The same characters; no flat copy.
    stl_StringC(const stl_StringC& other);
    // The same characters as other; a self-assignment changes nothing.
    stl_StringC& operator=(const stl_StringC& other);
    ~stl_StringC() override;

    // One node per byte of text.
    void append(const char* text);
    int length() const { return size(); }
    // Null when empty; otherwise a new zero-terminated copy of the characters
    // (the previous one is deleted), owned by the string and valid until the
    // next data() call or the string's end.
    const char* data();

  private:
    char* m_string;
};
