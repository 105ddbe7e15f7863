// A map keyed by heap StringC names, sorted and unique ignoring case. The
// map owns its keys (copied and freed by its own StringC manager) and its
// items (through the manager its owner gives).
#pragma once

#include "common/stllib/stl_MapC.h"

class StringC;

class map_StringCKey : public stl_MapC {
  public:
    // The map owns p_ItemMan.
    explicit map_StringCKey(stl_ObjectMemoryManagerI* p_ItemMan);
    map_StringCKey(const map_StringCKey& p_Other) = default;
    ~map_StringCKey() override;

    // The first key's collate with the second: case-insensitive three-way.
    int Compare(void* p_KeyA, void* p_KeyB) override;

    // The first pair whose key equals p_Key ignoring case, or null.
    stl_ListItemS* find(const StringC& p_Key) const;

  private:
    map_StringCKey& operator=(const map_StringCKey&);
};
