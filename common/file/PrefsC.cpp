#include "common/file/PrefsC.h"

#include <langinfo.h>

#include <atomic>
#include <cstdlib>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/assert.h"

namespace {

void deleteSection(PrefsSectionElem* elem) {
    delete[] elem->ps_name_p;
    delete elem->ps_sec_p;
    delete elem;
}

// The locale's yes or no word; null when the locale has none.
const char* localeWord(nl_item item) {
    const char* word = nl_langinfo(item);
    return word != nullptr && word[0] != '\0' ? word : nullptr;
}

// The last section-list version handed out in the process.
std::atomic<unsigned long long> s_lastVersion{0};

}  // namespace

PrefsC::PrefsC()
    : CurrentFileName_p(nullptr),
      sectlist_p(nullptr),
      defaults_p(nullptr),
      next_p(nullptr),
      m_tail_p(nullptr),
      m_sectionsVersion(++s_lastVersion) {}

void PrefsC::sectionsChanged() { m_sectionsVersion = ++s_lastVersion; }

PrefsC::PrefsC(const char* name) : PrefsC() { CurrentFileName_p = StrDup(name); }

PrefsC::~PrefsC() {
    Clear();
    delete defaults_p;
}

void PrefsC::Clear() {
    delete[] CurrentFileName_p;
    CurrentFileName_p = nullptr;
    m_index.clear();
    PrefsSectionElem* elem = sectlist_p;
    while (elem != nullptr) {
        PrefsSectionElem* next = elem->ps_next_p;
        deleteSection(elem);
        elem = next;
    }
    sectlist_p = nullptr;
    m_tail_p = nullptr;
    sectionsChanged();
}

void PrefsC::setFileName(const char* name) {
    char* copy = StrDup(name);
    delete[] CurrentFileName_p;
    CurrentFileName_p = copy;
}

PrefsSectionElem* PrefsC::findElem(const char* name_p) const {
    if (name_p == nullptr || name_p[0] == '\0') {
        return nullptr;
    }
    auto found = m_index.find(name_p);
    return found != m_index.end() ? found->second : nullptr;
}

BooleanT PrefsC::SetAttr(const char* section_p, const char* key_p, const char* value_p,
                         BooleanT dirty) {
    if (section_p == nullptr || section_p[0] == '\0' || key_p == nullptr || key_p[0] == '\0') {
        return false;
    }
    return SetAttribute(section_p, key_p, value_p, dirty);
}

BooleanT PrefsC::SetAttrWithoutKey(const char* section_p, const char* value_p, BooleanT dirty) {
    if (section_p == nullptr || section_p[0] == '\0') {
        return false;
    }
    return SetAttribute(section_p, "", value_p, dirty);
}

BooleanT PrefsC::SetAttribute(const char* section_p, const char* key_p, const char* value_p,
                              BooleanT dirty) {
    const bool keyless = key_p == nullptr || key_p[0] == '\0';
    if (!prefs::validSectionName(section_p) || (!keyless && !prefs::validKeyName(key_p)) ||
        !prefs::validValue(value_p, keyless)) {
        return false;
    }
    PrefsSectionC* section = FindSection(section_p, false);
    if (section == nullptr) {
        section = NewSection(section_p, false);
    }
    return section != nullptr && section->SetValue(key_p, value_p, dirty);
}

BooleanT PrefsC::AddSection(const char* section_p) {
    if (section_p == nullptr || section_p[0] == '\0' || FindSection(section_p, false) != nullptr) {
        return false;
    }
    return NewSection(section_p, false) != nullptr;
}

PrefsSectionC* PrefsC::NewSection(const char* name_p, BooleanT loaded_from_file) {
    if (!prefs::validSectionName(name_p)) {
        return nullptr;
    }
    sectionsChanged();
    PrefsSectionElem* elem = findElem(name_p);
    if (elem != nullptr) {
        CMN_ASSERT(elem->ps_name_p != 0);
        CMN_ASSERT(elem->ps_sec_p != 0);
        elem->ps_dirty = SEC_CLEAN;
        elem->ps_visited = false;
        return elem->ps_sec_p;
    }
    elem = new PrefsSectionElem;
    elem->ps_name_p = StrDup(name_p);
    elem->ps_sec_p = new PrefsSectionC;
    elem->ps_next_p = nullptr;
    elem->ps_dirty = loaded_from_file ? SEC_CLEAN : SEC_NEW;
    elem->ps_visited = false;
    if (m_tail_p == nullptr) {
        sectlist_p = elem;
    } else {
        m_tail_p->ps_next_p = elem;
    }
    m_tail_p = elem;
    m_index.emplace(elem->ps_name_p, elem);
    return elem->ps_sec_p;
}

PrefsSectionC* PrefsC::FindSection(const char* name_p, BooleanT include_removed_sections) {
    PrefsSectionElem* elem = findElem(name_p);
    if (elem == nullptr || (!include_removed_sections && elem->ps_dirty == SEC_REMOVE)) {
        return nullptr;
    }
    return elem->ps_sec_p;
}

BooleanT PrefsC::RemoveSection(const char* section_p, BooleanT only_if_empty) {
    PrefsSectionElem* elem = findElem(section_p);
    if (elem == nullptr || (only_if_empty && elem->ps_sec_p->size() != 0)) {
        return false;
    }
    sectionsChanged();
    elem->ps_dirty = SEC_REMOVE;
    elem->ps_sec_p->RemoveAll();
    return true;
}

BooleanT PrefsC::RemoveKey(const char* section_p, const char* key_p) {
    PrefsSectionC* section = FindSection(section_p, true);
    return section != nullptr && section->RemoveKey(key_p);
}

char* PrefsC::GetAttr(const char* section_p, const char* key_p, const char* default_p) {
    PrefsSectionC* section = FindSection(section_p, false);
    char* value = section != nullptr ? section->GetValue(key_p) : nullptr;
    if (value != nullptr) {
        return value;
    }
    if (defaults_p != nullptr) {
        return defaults_p->GetAttr(section_p, key_p, default_p);
    }
    return const_cast<char*>(default_p);
}

long PrefsC::GetLongAttr(const char* section_p, const char* key_p, long default_l) {
    const char* value = GetAttr(section_p, key_p, nullptr);
    return value != nullptr ? strtol(value, nullptr, 0) : default_l;
}

BooleanT PrefsC::GetBoolAttr(const char* section_p, const char* key_p, BooleanT default_b) {
    const char* value = GetAttr(section_p, key_p, nullptr);
    if (value == nullptr) {
        return default_b;
    }
    if (prefs::namesEqual(value, "true") || prefs::namesEqual(value, "yes") ||
        prefs::namesEqual(value, localeWord(YESSTR))) {
        return true;
    }
    if (prefs::namesEqual(value, "false") || prefs::namesEqual(value, "no") ||
        prefs::namesEqual(value, localeWord(NOSTR))) {
        return false;
    }
    return default_b;
}

void PrefsC::Unvisit() {
    for (PrefsSectionElem* elem = sectlist_p; elem != nullptr; elem = elem->ps_next_p) {
        elem->ps_visited = false;
        elem->ps_sec_p->Unvisit();
    }
}

void PrefsC::settle() {
    sectionsChanged();
    PrefsSectionElem** link = &sectlist_p;
    m_tail_p = nullptr;
    while (*link != nullptr) {
        PrefsSectionElem* elem = *link;
        if (elem->ps_dirty == SEC_REMOVE) {
            m_index.erase(elem->ps_name_p);
            *link = elem->ps_next_p;
            deleteSection(elem);
            continue;
        }
        elem->ps_dirty = SEC_CLEAN;
        elem->ps_sec_p->Settle();
        m_tail_p = elem;
        link = &elem->ps_next_p;
    }
}
