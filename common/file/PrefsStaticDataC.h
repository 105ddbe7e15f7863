// PrefsStaticDataC: the listing arrays of one thread. GetSectNames, GetKeys
// and GetKeyElems of every PrefsC hand them out, so threads do not overwrite
// each other's arrays; each call replaces the array of the thread's previous
// call of the same operation. The buffers only grow.
#pragma once

#include <cstddef>

#include "common/file/PrefsTypes.h"

class PrefsStaticDataC {
public:
    PrefsStaticDataC();
    // Frees the buffers.
    ~PrefsStaticDataC();
    PrefsStaticDataC(const PrefsStaticDataC&) = delete;
    PrefsStaticDataC& operator=(const PrefsStaticDataC&) = delete;

    // The calling thread's object, made on its first use and deleted when
    // the thread ends.
    static PrefsStaticDataC* ofThread();

    // Null-terminated arrays of copies of the names of the sections not
    // removed, and of the names of the entries not removed.
    char** sectionNames(const PrefsSectionElem* first);
    char** keyNames(PrefsSectionC* section);
    PrefsKeyElem** keyElems(PrefsSectionC* section);

    int gk_nkeys;                      // room of gk_keys_pp
    char** gk_keys_pp;                 // key-name array of GetKeys
    int gk_data_sz;                    // room of gk_data_p
    char* gk_data_p;                   // the key-name text
    char* gsn_text_p;                  // the section-name text of GetSectNames
    char** gsn_list_p;                 // its array
    int gke_nkeys;                     // room of gke_key_elems_pp
    PrefsKeyElem** gke_key_elems_pp;   // the entry array of GetKeyElems
    int gsn_text_sz;                   // room of gsn_text_p
    int gsn_nlist;                     // room of gsn_list_p
};
