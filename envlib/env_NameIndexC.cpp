/*
 * An open-addressed hash table over the map's nodes: a name's hash, taken ignoring case, picks its
 * home slot, and collisions move on to the next slot, wrapping at the end. At most half the slots
 * are used, so each probe loop meets a free slot and ends. Both add and remove drop the remembered
 * answer first, since either can make it wrong.
 */
#include "envlib/env_NameIndexC.h"

#include "common/stllib/stl_ListC.h"
#include "common/string/api/StringC.h"

namespace {

const StringC& keyOf(const stl_ListItemS* p_Node) { return *static_cast<const StringC*>(p_Node->pKey); }

}  // namespace

stl_ListItemS* env_NameIndexC::find(const StringC& p_Name) const {
    if (m_nUsed == 0) return nullptr;
    // Compares the string bodies, not their texts, so a repeated question costs no hashing; a
    // remembered miss answers null here too.
    if (p_Name.str.obj() == m_sLastName.str.obj() && !m_sLastName.isEmpty()) return m_pLastNode;
    const size_t mask = m_aSlots.size() - 1;
    const U32BitT hash = p_Name.hashCodeCI();
    stl_ListItemS* found = nullptr;
    for (size_t i = hash & mask; m_aSlots[i].m_pNode != nullptr; i = (i + 1) & mask) {
        const EntryT& slot = m_aSlots[i];
        if (slot.m_uHash == hash && keyOf(slot.m_pNode).equalCI(p_Name)) {
            found = slot.m_pNode;
            break;
        }
    }
    m_sLastName = p_Name;
    m_pLastNode = found;
    return found;
}

void env_NameIndexC::place(const EntryT& p_Entry) {
    const size_t mask = m_aSlots.size() - 1;
    size_t i = p_Entry.m_uHash & mask;
    while (m_aSlots[i].m_pNode != nullptr) i = (i + 1) & mask;
    m_aSlots[i] = p_Entry;
}

void env_NameIndexC::grow() {
    std::vector<EntryT> old;
    old.swap(m_aSlots);
    m_aSlots.assign(old.empty() ? 16 : old.size() * 2, EntryT{nullptr, 0});
    for (const EntryT& e : old) {
        if (e.m_pNode != nullptr) place(e);
    }
}

void env_NameIndexC::add(stl_ListItemS* p_Node) {
    forget();
    // With 16 slots the ninth entry gives 2 * 9 = 18 > 16, so the table doubles before it is
    // placed; an empty table grows to 16 first.
    if (2 * (m_nUsed + 1) > m_aSlots.size()) grow();
    place(EntryT{p_Node, keyOf(p_Node).hashCodeCI()});
    ++m_nUsed;
}

// Linear probing: after emptying a slot, the entries of the run behind it
// that no longer reach their home move back into the gap.
void env_NameIndexC::remove(const stl_ListItemS* p_Node) {
    forget();
    if (m_nUsed == 0) return;
    const size_t mask = m_aSlots.size() - 1;
    const U32BitT hash = keyOf(p_Node).hashCodeCI();
    size_t gap = hash & mask;
    // Matches by node address, but the start comes from the key's hash, so the key must still be
    // alive and unchanged.
    while (m_aSlots[gap].m_pNode != p_Node) {
        if (m_aSlots[gap].m_pNode == nullptr) return;
        gap = (gap + 1) & mask;
    }
    m_aSlots[gap] = EntryT{nullptr, 0};
    --m_nUsed;
    // With the gap at 3, an entry in slot 5 with home 4 stays (1 < 2), while one with home 3 moves
    // (2 >= 2) and slot 5 becomes the gap. Without this, a later find would stop at the gap and
    // miss it.
    for (size_t i = (gap + 1) & mask; m_aSlots[i].m_pNode != nullptr; i = (i + 1) & mask) {
        const size_t home = m_aSlots[i].m_uHash & mask;
        // Moves when the gap lies on the way from its home to its slot.
        if (((i - home) & mask) >= ((i - gap) & mask)) {
            m_aSlots[gap] = m_aSlots[i];
            m_aSlots[i] = EntryT{nullptr, 0};
            gap = i;
        }
    }
}

void env_NameIndexC::clear() {
    forget();
    m_aSlots.clear();
    m_nUsed = 0;
}
