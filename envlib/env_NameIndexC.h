// A hash index of an environment's variables by name, ignoring case, kept
// beside the sorted map so that a lookup does not walk the map. It points at
// the map's nodes and owns nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

struct stl_ListItemS;

class env_NameIndexC {
  public:
    struct EntryT {
        stl_ListItemS* m_pNode;  // null: a free slot
        U32BitT m_uHash;
    };

    // The node whose key equals p_Name ignoring case, or null. The answer for
    // the last name asked is kept, so that Exists followed by Get of the same
    // string looks up once.
    stl_ListItemS* find(const StringC& p_Name) const;
    // Adds a node (its key a StringC) whose name the index does not hold yet.
    void add(stl_ListItemS* p_Node);
    // Drops the entry of that node, if any.
    void remove(const stl_ListItemS* p_Node);
    void clear();
    size_t size() const { return m_nUsed; }

  private:
    void grow();
    void place(const EntryT& p_Entry);

    void forget() const { m_sLastName = StringC(); }

    std::vector<EntryT> m_aSlots;  // a power of two long, at most half used
    size_t m_nUsed = 0;
    // The last name asked (its body held, so it is never reused for another
    // text) and its answer; an empty name is never kept.
    mutable StringC m_sLastName;
    mutable stl_ListItemS* m_pLastNode = nullptr;
};
