// The records of a preference file in memory: one per section, one per entry.
#pragma once

#include "common/string/api/BasicTypes.h"

class PrefsSectionC;

enum SectionStatusE {
    SEC_CLEAN = 0,  // as loaded, or already on disk
    SEC_NEW = 1,    // made in memory
    SEC_REMOVE = 2  // removed; kept in the list until the object is cleared
};

enum KeyStatusE {
    KEY_CLEAN = 0,   // as loaded
    KEY_CHANGE = 1,  // set or changed in memory
    KEY_REMOVE = 2   // removed; kept in the list
};

// One entry of a section, owned by it. An empty name marks an entry without
// key (a bare value line).
struct PrefsKeyElem {
    char* ke_name_p;  // owned
    char* ke_value_p; // owned
    KeyStatusE ke_dirty;
    PrefsKeyElem* ke_next_p;
    BooleanT ke_visited;  // work mark of the merge save
};

// One section, owned by its PrefsC.
struct PrefsSectionElem {
    char* ps_name_p;         // owned; the name as written between the brackets, trimmed
    PrefsSectionC* ps_sec_p; // owned; never null
    PrefsSectionElem* ps_next_p;
    SectionStatusE ps_dirty;
    BooleanT ps_visited;     // work mark of the merge save
};
