#include "common/file/PrefsStaticDataC.h"

#include <cstdlib>
#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/containr/ThreadSpecificPointerM.h"
#include "common/file/PrefsC.h"

namespace {

ThreadSpecificPointerM<PrefsStaticDataC>& threadData() {
    static ThreadSpecificPointerM<PrefsStaticDataC>* s_data =
        new ThreadSpecificPointerM<PrefsStaticDataC>(
            ThreadSpecificPointerM<PrefsStaticDataC>::DefaultCleanupFunc);
    return *s_data;
}

// Makes room for at least n elements of buffer (room counted in elements);
// false when memory runs out, the buffer then kept as it was.
template <class T>
bool reserve(T*& buffer, int& room, size_t n) {
    if (n <= static_cast<size_t>(room)) {
        return true;
    }
    if (n > 0x7FFFFFFF) {
        return false;
    }
    size_t grown = static_cast<size_t>(room) * 2;
    if (grown < n) {
        grown = n;
    }
    if (grown > 0x7FFFFFFF) {
        grown = n;
    }
    void* p = realloc(buffer, grown * sizeof(T));
    if (p == nullptr) {
        return false;
    }
    buffer = static_cast<T*>(p);
    room = static_cast<int>(grown);
    return true;
}

// Copies of the names into text, pointed to by list; both grow as needed.
// The names are those of the entries not removed.
template <class NextF>
char** copyNames(char*& text, int& textRoom, char**& list, int& listRoom, NextF next) {
    size_t count = 0;
    size_t bytes = 0;
    for (const char* name = next(true); name != nullptr; name = next(false)) {
        ++count;
        bytes += strlen(name) + 1;
    }
    if (!reserve(list, listRoom, count + 1) || !reserve(text, textRoom, bytes == 0 ? 1 : bytes)) {
        CMN_ASSERT_MSG(false, "gk_data_p");
        return nullptr;
    }
    size_t at = 0;
    size_t i = 0;
    for (const char* name = next(true); name != nullptr && i < count; name = next(false)) {
        const size_t n = strlen(name) + 1;
        memcpy(text + at, name, n);
        list[i++] = text + at;
        at += n;
    }
    list[i] = nullptr;
    return list;
}

// Walks the entries of a section that are not removed.
class LiveKeysT {
public:
    explicit LiveKeysT(PrefsSectionC* section) : m_section(section) {}
    PrefsKeyElem* operator()(bool restart) {
        if (restart) {
            m_at = m_section->keylist_p;
        } else if (m_at != nullptr) {
            m_at = m_at->ke_next_p;
        }
        while (m_at != nullptr && m_at->ke_dirty == KEY_REMOVE) {
            m_at = m_at->ke_next_p;
        }
        return m_at;
    }

private:
    PrefsSectionC* m_section;
    PrefsKeyElem* m_at = nullptr;
};

}  // namespace

PrefsStaticDataC::PrefsStaticDataC()
    : gk_nkeys(0),
      gk_keys_pp(nullptr),
      gk_data_sz(0),
      gk_data_p(nullptr),
      gsn_text_p(nullptr),
      gsn_list_p(nullptr),
      gke_nkeys(0),
      gke_key_elems_pp(nullptr),
      gsn_text_sz(0),
      gsn_nlist(0) {}

PrefsStaticDataC::~PrefsStaticDataC() {
    free(gk_keys_pp);
    free(gk_data_p);
    free(gsn_text_p);
    free(gsn_list_p);
    free(gke_key_elems_pp);
}

PrefsStaticDataC* PrefsStaticDataC::ofThread() { return threadData().objOrNew(); }

char** PrefsStaticDataC::sectionNames(const PrefsSectionElem* first) {
    const PrefsSectionElem* at = nullptr;
    auto next = [&](bool restart) -> const char* {
        at = restart ? first : (at != nullptr ? at->ps_next_p : nullptr);
        while (at != nullptr && at->ps_dirty == SEC_REMOVE) {
            at = at->ps_next_p;
        }
        return at != nullptr ? at->ps_name_p : nullptr;
    };
    return copyNames(gsn_text_p, gsn_text_sz, gsn_list_p, gsn_nlist, next);
}

char** PrefsStaticDataC::keyNames(PrefsSectionC* section) {
    LiveKeysT keys(section);
    auto next = [&](bool restart) -> const char* {
        PrefsKeyElem* elem = keys(restart);
        return elem != nullptr ? elem->ke_name_p : nullptr;
    };
    return copyNames(gk_data_p, gk_data_sz, gk_keys_pp, gk_nkeys, next);
}

PrefsKeyElem** PrefsStaticDataC::keyElems(PrefsSectionC* section) {
    LiveKeysT keys(section);
    size_t count = 0;
    for (PrefsKeyElem* elem = keys(true); elem != nullptr; elem = keys(false)) {
        ++count;
    }
    if (!reserve(gke_key_elems_pp, gke_nkeys, count + 1)) {
        CMN_ASSERT_MSG(false, "gk_data_p");
        return nullptr;
    }
    size_t i = 0;
    for (PrefsKeyElem* elem = keys(true); elem != nullptr; elem = keys(false)) {
        gke_key_elems_pp[i++] = elem;
    }
    gke_key_elems_pp[i] = nullptr;
    return gke_key_elems_pp;
}

char** PrefsC::GetSectNames() { return PrefsStaticDataC::ofThread()->sectionNames(sectlist_p); }

char** PrefsC::GetKeys(const char* section_p) {
    PrefsSectionC* section = FindSection(section_p, false);
    return section != nullptr ? PrefsStaticDataC::ofThread()->keyNames(section) : nullptr;
}

PrefsKeyElem** PrefsC::GetKeyElems(const char* section_p) {
    PrefsSectionC* section = FindSection(section_p, false);
    return section != nullptr ? PrefsStaticDataC::ofThread()->keyElems(section) : nullptr;
}
