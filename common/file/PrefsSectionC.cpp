#include "common/file/PrefsSectionC.h"

#include <cstring>
#include <string_view>

#include "common/cmnlib/CmnString.h"

namespace {

PrefsKeyElem* newElem(const char* name, KeyStatusE mark) {
    PrefsKeyElem* elem = new PrefsKeyElem;
    elem->ke_name_p = StrDup(name != nullptr ? name : "");
    elem->ke_value_p = nullptr;
    elem->ke_dirty = mark;
    elem->ke_next_p = nullptr;
    elem->ke_visited = false;
    return elem;
}

void deleteElem(PrefsKeyElem* elem) {
    delete[] elem->ke_name_p;
    delete[] elem->ke_value_p;
    delete elem;
}

// value_p less leading spaces and tabs and trailing spaces, tabs, LF and CR.
char* strippedCopy(const char* value_p) {
    const char* start = value_p != nullptr ? value_p : "";
    while (*start == ' ' || *start == '\t') {
        ++start;
    }
    char* copy = StrDup(start);
    StripTrWSpace(copy);
    return copy;
}

}  // namespace

PrefsSectionC::PrefsSectionC()
    : keylist_p(nullptr), it_p(nullptr), m_tail_p(nullptr), m_started(false), m_count(0) {}

PrefsSectionC::~PrefsSectionC() {
    m_index.clear();
    PrefsKeyElem* elem = keylist_p;
    while (elem != nullptr) {
        PrefsKeyElem* next = elem->ke_next_p;
        deleteElem(elem);
        elem = next;
    }
}

void PrefsSectionC::append(PrefsKeyElem* elem) {
    if (m_tail_p == nullptr) {
        keylist_p = elem;
    } else {
        m_tail_p->ke_next_p = elem;
    }
    m_tail_p = elem;
    ++m_count;
    if (elem->ke_name_p[0] != '\0') {
        m_index.emplace(elem->ke_name_p, elem);
    }
}

PrefsKeyElem* PrefsSectionC::FindKey(const char* keyname_p, BooleanT include_removed_keys) {
    if (keyname_p == nullptr || keyname_p[0] == '\0') {
        return nullptr;
    }
    auto found = m_index.find(keyname_p);
    if (found == m_index.end()) {
        return nullptr;
    }
    PrefsKeyElem* elem = found->second;
    if (!include_removed_keys && elem->ke_dirty == KEY_REMOVE) {
        return nullptr;
    }
    return elem;
}

BooleanT PrefsSectionC::SetValue(const char* keyname_p, const char* value_p, BooleanT dirty) {
    const KeyStatusE mark = dirty ? KEY_CHANGE : KEY_CLEAN;
    PrefsKeyElem* elem = FindKey(keyname_p, true);
    if (elem == nullptr) {
        elem = newElem(keyname_p, mark);
        append(elem);
    }
    char* value = strippedCopy(value_p);
    delete[] elem->ke_value_p;
    elem->ke_value_p = value;
    elem->ke_dirty = mark;
    elem->ke_visited = false;
    return true;
}

char* PrefsSectionC::GetValue(const char* keyname_p) {
    PrefsKeyElem* elem = FindKey(keyname_p, false);
    return elem != nullptr ? elem->ke_value_p : nullptr;
}

BooleanT PrefsSectionC::RemoveKey(const char* key_p) {
    PrefsKeyElem* elem = FindKey(key_p, false);
    if (elem == nullptr) {
        return false;
    }
    elem->ke_dirty = KEY_REMOVE;
    return true;
}

PrefsKeyElem* PrefsSectionC::operator()() {
    it_p = m_started ? (it_p != nullptr ? it_p->ke_next_p : nullptr) : keylist_p;
    m_started = true;
    return it_p;
}

void PrefsSectionC::Unvisit() {
    for (PrefsKeyElem* elem = keylist_p; elem != nullptr; elem = elem->ke_next_p) {
        elem->ke_visited = false;
    }
}

void PrefsSectionC::RemoveAll() {
    for (PrefsKeyElem* elem = keylist_p; elem != nullptr; elem = elem->ke_next_p) {
        elem->ke_dirty = KEY_REMOVE;
    }
}

void PrefsSectionC::Settle() {
    PrefsKeyElem** link = &keylist_p;
    m_tail_p = nullptr;
    while (*link != nullptr) {
        PrefsKeyElem* elem = *link;
        if (elem->ke_dirty == KEY_REMOVE) {
            if (elem->ke_name_p[0] != '\0') {
                m_index.erase(elem->ke_name_p);
            }
            *link = elem->ke_next_p;
            deleteElem(elem);
            --m_count;
            continue;
        }
        elem->ke_dirty = KEY_CLEAN;
        m_tail_p = elem;
        link = &elem->ke_next_p;
    }
    ResetIterator();
}
