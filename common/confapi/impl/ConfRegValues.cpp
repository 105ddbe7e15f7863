// ConfRegistryIniC: reading, writing and removing values.
#include <cstring>
#include <string>
#include <vector>

#include "common/confapi/impl/ConfKeyPath.h"
#include "common/confapi/impl/ConfRegistryIniC.h"
#include "common/error/api/ResultCodes.h"

namespace {

constexpr ConfRegSAMT c_readAccess = 0x20019;
constexpr ConfRegSAMT c_writeAccess = 0x20006;

// Whether the value name and text can go into an INI line.
bool writable(const StringC& valueName, const char* text) {
    if (confkey::hasNul(valueName)) {
        return false;
    }
    const std::string name = confkey::sysText(valueName);
    return (name.empty() || prefs::validKeyName(name.c_str())) && prefs::validValue(text, false);
}

}  // namespace

ErrorT ConfRegistryIniC::ConfRegQueryValueEx(ConfRegKeyT hKey, const StringC& valueName,
                                             ULongT* lpType, UCharT* lpData, ULongT* size) {
    ConfRegKeyC* key = nullptr;
    const ErrorT rc = GetFileKey(hKey, &key);
    if (failed(rc)) {
        return rc;
    }
    ConfRegIniFileC* file = key->getFileRef();
    file->reload(false);
    if (confkey::hasNul(valueName)) {
        return c_confErrNotFound;
    }
    const std::string section = confkey::sysText(key->getKeyString());
    const std::string name = confkey::sysText(valueName);
    const char* text = file->getFileHandler().GetAttr(section.c_str(), name.c_str(), nullptr);
    if (text == nullptr) {
        return c_confErrNotFound;
    }
    const ULongT needed = strlen(text) + 1;
    if (lpType != nullptr) {
        *lpType = c_confRegTypeString;
    }
    if (lpData == nullptr) {
        if (size != nullptr) {
            *size = needed;
        }
        return 0;
    }
    if (size == nullptr) {
        return c_confErrNullPointer;
    }
    if (*size < needed) {
        *size = needed;
        return c_confErrMoreData;
    }
    memcpy(lpData, text, needed);
    *size = needed;
    return 0;
}

ErrorT ConfRegistryIniC::ConfRegSetValueEx(ConfRegKeyT hKey, const StringC& valueName, ULongT,
                                           const UCharT* data, ULongT) {
    ConfRegKeyC* key = GetOpenKey(hKey);
    if (key == nullptr || key->getFileRef() == nullptr) {
        return c_confErrBadHandle;
    }
    const char* text = reinterpret_cast<const char*>(data);
    if (!writable(valueName, text)) {
        return c_errBadArgument;
    }
    ConfRegIniFileC* file = key->getFileRef();
    const std::string section = confkey::sysText(key->getKeyString());
    const std::string name = confkey::sysText(valueName);
    // An empty value name sets nothing.
    file->getFileHandler().SetAttr(section.c_str(), name.c_str(), text, true);
    return saveFile(file);
}

ErrorT ConfRegistryIniC::ConfRegDeleteValue(ConfRegKeyT hKey, const StringC& valueName) {
    ConfRegKeyC* key = nullptr;
    const ErrorT rc = GetFileKey(hKey, &key);
    if (failed(rc)) {
        return rc;
    }
    ConfRegIniFileC* file = key->getFileRef();
    const std::string section = confkey::sysText(key->getKeyString());
    const std::string name = confkey::sysText(valueName);
    file->getFileHandler().RemoveKey(section.c_str(), name.c_str());
    return saveFile(file);
}

ErrorT ConfRegistryIniC::ExistsBytes(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                     ConfRegKeyT* handle, ConfRegSAMT samDesired) {
    ConfRegKeyT opened = 0;
    ErrorT rc = ConfRegOpenKeyEx(hKey, subKey, samDesired, &opened);
    if (failed(rc)) {
        return rc;
    }
    if (!valueName.isEmpty()) {
        ULongT size = 0;
        rc = ConfRegQueryValueEx(opened, valueName, nullptr, nullptr, &size);
    }
    if (handle != nullptr) {
        *handle = opened;
    } else {
        ConfRegCloseKey(opened);
    }
    return rc;
}

ErrorT ConfRegistryIniC::ReadBytes(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                   UCharT* value, ULongT* size, ULongT* type) {
    ConfRegKeyT opened = 0;
    ErrorT rc = ConfRegOpenKeyEx(hKey, subKey, c_readAccess, &opened);
    if (failed(rc)) {
        return rc;
    }
    // Too small a buffer leaves *size as it was.
    ULongT room = value != nullptr && size != nullptr ? *size : 0;
    rc = ConfRegQueryValueEx(opened, valueName, nullptr, size != nullptr ? value : nullptr, &room);
    if (succeeded(rc)) {
        if (size != nullptr) {
            *size = room;
        }
        if (type != nullptr) {
            *type = c_confRegTypeString;
        }
    }
    ConfRegCloseKey(opened);
    return rc;
}

ErrorT ConfRegistryIniC::ReadString(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                    StringC* value) {
    if (value == nullptr) {
        return c_confErrNullPointer;
    }
    for (;;) {
        ULongT size = 0;
        ErrorT rc = ReadBytes(hKey, subKey, valueName, nullptr, &size, nullptr);
        if (failed(rc)) {
            return rc;
        }
        std::vector<UCharT> bytes(size);
        rc = ReadBytes(hKey, subKey, valueName, bytes.data(), &size, nullptr);
        if (rc == c_confErrMoreData) {
            continue;  // the file was re-read in between and the value grew
        }
        if (failed(rc)) {
            return rc;
        }
        *value = StringC(reinterpret_cast<const char*>(bytes.data()), StringC::CC_SYS8);
        return 0;
    }
}

ErrorT ConfRegistryIniC::ReadDWord(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                   ULongT* value) {
    if (value == nullptr) {
        return c_confErrNullPointer;
    }
    StringC text;
    const ErrorT rc = ReadString(hKey, subKey, valueName, &text);
    if (failed(rc)) {
        return rc;
    }
    ErrorT ignored = 0;
    const long number = text.asLong(&ignored, 0);
    if (number < 0) {
        return c_confErrNotFound;
    }
    *value = static_cast<ULongT>(number);
    return 0;
}

ErrorT ConfRegistryIniC::CreateBytes(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                     ULongT dwType, const UCharT* data, ULongT len) {
    if (data == nullptr) {
        return c_confErrNullPointer;
    }
    // Refused before anything changes.
    if (!writable(valueName, reinterpret_cast<const char*>(data))) {
        return c_errBadArgument;
    }
    ConfRegKeyT opened = 0;
    ErrorT rc = CreateKey(hKey, subKey, &opened);
    if (failed(rc)) {
        return rc;
    }
    rc = ConfRegSetValueEx(opened, valueName, dwType, data, len);
    ConfRegCloseKey(opened);
    return rc;
}

ErrorT ConfRegistryIniC::CreateString(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                      StringC value) {
    if (confkey::hasNul(value)) {
        return c_errBadArgument;
    }
    const std::string bytes = confkey::sysText(value);
    return CreateBytes(hKey, subKey, valueName, c_confRegTypeString,
                       reinterpret_cast<const UCharT*>(bytes.c_str()), bytes.size() + 1);
}

ErrorT ConfRegistryIniC::CreateDWord(ConfRegKeyT hKey, StringC subKey, StringC valueName,
                                     ULongT value) {
    const std::string digits = std::to_string(value);
    return CreateString(hKey, subKey, valueName, StringC(digits.c_str(), StringC::CC_ASCII));
}

ErrorT ConfRegistryIniC::DeleteValue(ConfRegKeyT hKey, StringC subKey, StringC valueName) {
    ConfRegKeyT opened = 0;
    ErrorT rc = ExistsBytes(hKey, subKey, valueName, &opened, c_writeAccess);
    if (failed(rc)) {
        if (opened != 0) {
            ConfRegCloseKey(opened);
        }
        return rc;
    }
    rc = ConfRegDeleteValue(opened, valueName);
    ConfRegCloseKey(opened);
    return rc;
}

ErrorT ConfRegistryIniC::ReadStringArray(ConfRegKeyT, StringC, StringC, StringArrayC**) {
    return c_confErrNotSupported;
}

ErrorT ConfRegistryIniC::CreateStringArray(ConfRegKeyT, StringC, StringC, StringArrayC*) {
    return c_confErrNotSupported;
}
