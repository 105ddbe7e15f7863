// ConfRegistryIniC: creating, deleting and enumerating keys and values.
#include <cstring>
#include <string>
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
    ConfRegIniFileC* file = key->getFileRef();
    char** names = file->getFileHandler().GetSectNames();
    std::vector<StringC> met;
    for (size_t i = 0; names != nullptr && names[i] != nullptr; ++i) {
        StringC rest;
        if (!descendantOf(StringC(names[i], StringC::CC_SYS8), key->getKeyString(), &rest)) {
            continue;
        }
        const ssize_t cut = rest.find(static_cast<UCS4T>('\\'));
        const StringC name = cut >= 0 ? rest.head(static_cast<size_t>(cut)) : rest;
        bool seen = false;
        for (const StringC& before : met) {
            seen = seen || before.equalCI(name);
        }
        if (seen) {
            continue;
        }
        if (met.size() == index) {
            *keyName = name;
            return 0;
        }
        met.push_back(name);
    }
    return c_confErrNoMoreItems;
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
