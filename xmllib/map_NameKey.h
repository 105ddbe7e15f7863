// Sorted map from Name* keys to item pointers, unique by name: a second entry
// with a name present is ignored, so the first stays. It frees neither keys
// nor items. Beyond a few entries a search index keeps insertion and look-up
// logarithmic (the ID table grows with the document).
#pragma once

#include <map>

#include "common/stllib/stl_MapC.h"
#include "xmllib/Name.h"

class map_NameKey : public stl_MapC {
public:
    map_NameKey();
    map_NameKey(const map_NameKey&) = delete;
    map_NameKey& operator=(const map_NameKey&) = delete;

    // 1 when a orders after b, 0 when equal, -1 otherwise (Name*).
    int Compare(void* a, void* b) override;

    // False (and nothing stored) for a null item or a name present.
    BooleanT insert(Name* key, void* item);
    // The first entry whose key equals the name; null when none.
    stl_ListItemS* find(const Name& key);
    // Its item, or null.
    void* get(const Name& key) { return itemOf(find(key)); }
    // Removes the entry of that name (key and item stay the caller's).
    void erase(const Name& key);
    // Removes every entry.
    void clear();

    static void* itemOf(const stl_ListItemS* node) {
        return node != nullptr ? node->pItem : nullptr;
    }
    static Name* keyOf(const stl_ListItemS* node) { return static_cast<Name*>(node->pKey); }

    // Entries at which the index is built.
    static constexpr int c_indexFrom = 8;

private:
    struct TextLessT {
        bool operator()(const char* a, const char* b) const { return Name::compare(a, b) < 0; }
    };
    void buildIndex();

    std::map<const char*, stl_ListItemS*, TextLessT> m_index;
    bool m_indexed = false;
};
