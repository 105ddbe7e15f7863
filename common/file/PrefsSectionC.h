// PrefsSectionC: the entries of one section of a preference file, in file
// order, new ones appended.
#pragma once

#include <unordered_map>

#include "common/file/PrefsText.h"
#include "common/file/PrefsTypes.h"

// Names follow the rule of prefs::namesEqual. An entry's name is unique in
// its section (removed entries included); entries without key are never
// found by name. One thread at a time.
class PrefsSectionC {
public:
    PrefsSectionC();
    ~PrefsSectionC();
    PrefsSectionC(const PrefsSectionC&) = delete;
    PrefsSectionC& operator=(const PrefsSectionC&) = delete;

    // The entry of that name (not owned); removed ones only when asked.
    // Null for a null or empty name.
    PrefsKeyElem* FindKey(const char* keyname_p, BooleanT include_removed_keys);
    // Sets the entry, appending it when missing (a null or empty name always
    // appends an entry without key). The value is stored without leading
    // blanks and trailing blanks, CR and LF; the mark becomes KEY_CHANGE
    // with dirty, else KEY_CLEAN. True.
    BooleanT SetValue(const char* keyname_p, const char* value_p, BooleanT dirty);
    // The value of the entry, not removed; null when none.
    char* GetValue(const char* keyname_p);
    // Marks the entry (not removed) KEY_REMOVE; false when there is none.
    BooleanT RemoveKey(const char* key_p);

    // Sets the cursor before the first entry.
    void ResetIterator() { it_p = nullptr; m_started = false; }
    // Advances the cursor; the entry there (removed ones included), null at
    // the end.
    PrefsKeyElem* operator()();
    void Unvisit();

    // Number of entries, removed ones included.
    size_t size() const { return m_count; }
    // Marks every entry KEY_REMOVE.
    void RemoveAll();
    // After a save: drops removed entries and marks the others clean.
    void Settle();

    PrefsKeyElem* keylist_p;
    PrefsKeyElem* it_p;

private:
    void append(PrefsKeyElem* elem);

    PrefsKeyElem* m_tail_p;
    bool m_started;
    size_t m_count;
    std::unordered_map<const char*, PrefsKeyElem*, prefs::NameHashT, prefs::NameEqualT> m_index;
};
