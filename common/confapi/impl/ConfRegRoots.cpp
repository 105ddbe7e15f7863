// ConfRegistryIniC: root names, full key paths and the operations the
// store does not support.
#include "common/confapi/impl/ConfKeyPath.h"
#include "common/confapi/impl/ConfRegistryIniC.h"

ConfRegKeyT ConfRegistryIniC::StringToHKEY(StringC root) { return confkey::rootOfName(root); }

StringC ConfRegistryIniC::HKEYToLongString(ConfRegKeyT root) { return confkey::longName(root); }

StringC ConfRegistryIniC::HKEYToShortString(ConfRegKeyT root) { return confkey::shortName(root); }

ErrorT ConfRegistryIniC::ExtractKeyComponents(StringC fullKey, ConfRegKeyT* root, StringC* subKey,
                                              StringC* valueName) {
    const UCS4T sep = '\\';
    const ssize_t first = fullKey.find(sep);
    const ssize_t last = fullKey.rfind(sep);
    const ConfRegKeyT handle =
        confkey::rootOfName(first < 0 ? fullKey : fullKey.head(static_cast<size_t>(first)));
    if (handle == 0) {
        return c_confErrBadKeyPath;
    }
    if (root != nullptr) {
        *root = handle;
    }
    if (subKey != nullptr) {
        if (first < 0) {
            *subKey = StringC();
        } else if (valueName == nullptr) {
            *subKey = fullKey.substr(static_cast<size_t>(first) + 1);
        } else if (first == last) {
            *subKey = StringC();
        } else {
            *subKey = fullKey.substr(static_cast<size_t>(first) + 1, last - first - 1);
        }
    }
    if (valueName != nullptr) {
        if (last < 0) {
            return c_confErrBadKeyPath;
        }
        *valueName = fullKey.substr(static_cast<size_t>(last) + 1);
    }
    return 0;
}

ErrorT ConfRegistryIniC::SetCurrentUserRoot(StringC) { return c_confErrNotSupported; }

ErrorT ConfRegistryIniC::ConnectNetworkRegistry(StringC, ConfRegKeyT, ConfRegKeyT*) {
    return c_confErrNotSupported;
}
