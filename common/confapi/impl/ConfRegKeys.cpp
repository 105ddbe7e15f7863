// ConfRegistryIniC: creating, deleting and enumerating keys and values.
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/confapi/impl/ConfKeyPath.h"
#include "common/confapi/impl/ConfRegistryIniC.h"
#include "common/error/api/ResultCodes.h"

ErrorT ConfRegistryIniC::CreateKey(ConfRegKeyT hKey, StringC subKey, ConfRegKeyT* handle) {
    if (GetOpenKey(hKey) == nullptr) {
        return c_confErrBadHandle;
    }
    ConfRegKeyT opened = 0;
    if (failed(ConfRegOpenKeyEx(hKey, subKey, 0, &opened))) {
        StringC section;
        ConfRegIniFileC* file = fileFor(confkey::join(GetOpenKeyString(hKey), subKey), &section);
        if (file == nullptr) {
            return c_confErrNotFound;
        }
        const std::string name = confkey::sysText(section);
        if (confkey::hasNul(section) || !prefs::validSectionName(name.c_str())) {
            return c_errBadArgument;
        }
        // Only this section is added; the keys above it stay implied.
        if (!file->getFileHandler().AddSection(name.c_str())) {
            return c_confErrNotSupported;
        }
        const ErrorT saved = saveFile(file);
        if (failed(saved)) {
            return saved;
        }
        if (failed(ConfRegOpenKeyEx(hKey, subKey, 0, &opened))) {
            return c_confErrNotSupported;
        }
    }
    if (handle != nullptr) {
        *handle = opened;
    } else {
        ConfRegCloseKey(opened);
    }
    return 0;
}

ErrorT ConfRegistryIniC::ConfRegDeleteKey(ConfRegKeyT hKey) {
    ConfRegKeyC* key = GetOpenKey(hKey);
    if (key == nullptr) {
        return c_confErrBadHandle;
    }
    ConfRegIniFileC* file = key->getFileRef();
    if (file == nullptr) {
        return 0;
    }
    PrefsC& prefs = file->getFileHandler();
    const StringC& section = key->getKeyString();
    prefs.RemoveSection(confkey::sysText(section).c_str(), false);
    for (PrefsSectionElem* elem = prefs.sectlist_p; elem != nullptr; elem = elem->ps_next_p) {
        if (descendantOf(StringC(elem->ps_name_p, StringC::CC_SYS8), section, nullptr)) {
            prefs.RemoveSection(elem->ps_name_p, false);
        }
    }
    return saveFile(file);
}

ErrorT ConfRegistryIniC::DeleteKey(ConfRegKeyT hKey, StringC subKey, BooleanT nonEmpty) {
    ConfRegKeyT opened = 0;
    ErrorT rc = ConfRegOpenKeyEx(hKey, subKey, 0, &opened);
    if (failed(rc)) {
        return rc;
    }
    StringC child;
    if (nonEmpty || (GetEnumeratedKey(opened, 0, &child) == c_confErrNoMoreItems &&
                     GetEnumeratedValue(opened, 0, nullptr, nullptr, nullptr, nullptr) ==
                         c_confErrNoMoreItems)) {
        rc = ConfRegDeleteKey(opened);
    } else {
        rc = c_confErrNotEmpty;
    }
    ConfRegCloseKey(opened);
    return rc;
}

ErrorT ConfRegistryIniC::GetEnumeratedKey(ConfRegKeyT handle, ULongT index, StringC* keyName) {
    ConfRegKeyC* key = nullptr;
    const ErrorT rc = GetFileKey(handle, &key);
    if (rc == c_confErrBadHandle) {
        return rc;
    }
    if (keyName == nullptr) {
        return c_confErrNullPointer;
    }
    if (failed(rc)) {
        return rc;
    }
    const std::vector<StringC>& names = subkeysOf(*key);
    if (index >= names.size()) {
        return c_confErrNoMoreItems;
    }
    *keyName = names[index];
    return 0;
}

// The first component below the key of every section under it, each name
// once (the first spelling met, case ignored), in the order of the sections.
const std::vector<StringC>& ConfRegistryIniC::subkeysOf(ConfRegKeyC& key) {
    PrefsC& prefs = key.getFileRef()->getFileHandler();
    const StringC& base = key.getKeyString();
    if (m_subkeys.m_prefs == &prefs && m_subkeys.m_version == prefs.SectionsVersion() &&
        m_subkeys.m_key == base) {
        return m_subkeys.m_names;
    }
    m_subkeys.m_prefs = &prefs;
    m_subkeys.m_version = prefs.SectionsVersion();
    m_subkeys.m_key = base;
    m_subkeys.m_names.clear();
    const auto hash = [](const StringC& name) { return static_cast<size_t>(name.hashCodeCI()); };
    const auto same = [](const StringC& a, const StringC& b) { return a.equalCI(b) != 0; };
    std::unordered_set<StringC, decltype(hash), decltype(same)> met(16, hash, same);
    char** names = prefs.GetSectNames();
    for (size_t i = 0; names != nullptr && names[i] != nullptr; ++i) {
        StringC rest;
        if (!descendantOf(StringC(names[i], StringC::CC_SYS8), base, &rest)) {
            continue;
        }
        const ssize_t cut = rest.find(static_cast<UCS4T>('\\'));
        const StringC name = cut >= 0 ? rest.head(static_cast<size_t>(cut)) : rest;
        if (met.insert(name).second) {
            m_subkeys.m_names.push_back(name);
        }
    }
    return m_subkeys.m_names;
}

ErrorT ConfRegistryIniC::GetEnumeratedValue(ConfRegKeyT handle, ULongT index, StringC* valueName,
                                            ULongT* valueType, UCharT* value,
                                            ULongT* valueSize) {
    ConfRegKeyC* key = nullptr;
    const ErrorT rc = GetFileKey(handle, &key);
    if (failed(rc)) {
        return rc;
    }
    ConfRegIniFileC* file = key->getFileRef();
    PrefsKeyElem** elems =
        file->getFileHandler().GetKeyElems(confkey::sysText(key->getKeyString()).c_str());
    size_t count = 0;
    while (elems != nullptr && elems[count] != nullptr) {
        ++count;
    }
    if (index >= count) {
        return c_confErrNoMoreItems;
    }
    const PrefsKeyElem* elem = elems[index];
    if (valueName != nullptr) {
        *valueName = StringC(elem->ke_name_p, StringC::CC_SYS8);
    }
    if (valueType != nullptr) {
        *valueType = c_confRegTypeString;
    }
    const char* text = elem->ke_value_p != nullptr ? elem->ke_value_p : "";
    const ULongT needed = strlen(text) + 1;
    if (value == nullptr) {
        if (valueSize == nullptr) {
            return 0;
        }
        *valueSize = needed;
        return c_confErrMoreData;
    }
    if (valueSize == nullptr) {
        return c_confErrNullPointer;
    }
    if (*valueSize < needed) {
        return c_confErrMoreData;
    }
    memcpy(value, text, needed);
    return 0;
}
