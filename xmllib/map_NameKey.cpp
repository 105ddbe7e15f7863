/*
 * Keeps the entries in the inherited sorted list and, from the eighth on, also in m_index, which
 * points at the list's nodes, so insertion and removal must change both.
 */
#include "xmllib/map_NameKey.h"

map_NameKey::map_NameKey() : stl_MapC(nullptr, nullptr) {}

int map_NameKey::Compare(void* a, void* b) {
    return Name::compare(static_cast<Name*>(a)->s, static_cast<Name*>(b)->s);
}

void map_NameKey::buildIndex() {
    for (stl_ListItemS* p = m_pHead; p != nullptr; p = p->pNext) m_index.emplace(keyOf(p)->s, p);
    m_indexed = true;
}

BooleanT map_NameKey::insert(Name* key, void* item) {
    if (item == nullptr || key == nullptr) return 0;
    if (!m_indexed) {
        BooleanT stored = stl_MapC::insert(key, item);
        if (m_size >= c_indexFrom) buildIndex();
        return stored;
    }
    auto at = m_index.lower_bound(key->s);
    if (at != m_index.end() && Name::compare(at->first, key->s) == 0) return 0;
    stl_ListItemS* node = new stl_ListItemS();
    node->pItem = item;
    node->pKey = key;
    // The new node goes before the first greater name: C added to A, B, D is linked before D. With
    // no greater name it goes last.
    linkBefore(node, at != m_index.end() ? at->second : nullptr);
    // The index borrows key->s, so that text must stay alive and unchanged while the entry exists.
    m_index.emplace_hint(at, key->s, node);
    return 1;
}

stl_ListItemS* map_NameKey::find(const Name& key) {
    if (m_indexed) {
        auto at = m_index.find(key.s);
        return at != m_index.end() ? at->second : nullptr;
    }
    for (stl_ListItemS* p = m_pHead; p != nullptr; p = p->pNext) {
        if (*keyOf(p) == key) return p;
    }
    return nullptr;
}

void map_NameKey::erase(const Name& key) {
    stl_ListItemS* node = find(key);
    if (node == nullptr) return;
    // The index entry goes first, while the node can still be read for its key.
    if (m_indexed) m_index.erase(keyOf(node)->s);
    removeNode(node);
}

void map_NameKey::clear() {
    stl_ListC::clear();
    m_index.clear();
    m_indexed = false;
}
