#include "common/confapi/impl/ConfKeyPath.h"

#include "common/string/api/Sys8C.h"

namespace {

struct RootT {
    ConfRegKeyT m_handle;
    const char* m_long;
    const char* m_short;
};

constexpr RootT c_roots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA", "HKPD"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA", "HKDD"},
};

const RootT* rootOf(ConfRegKeyT handle) {
    for (const RootT& root : c_roots) {
        if (root.m_handle == handle) {
            return &root;
        }
    }
    return nullptr;
}

}  // namespace

namespace confkey {

ConfRegKeyT rootOfName(const StringC& name) {
    for (const RootT& root : c_roots) {
        if (name == StringC(root.m_long, StringC::CC_ASCII) ||
            name == StringC(root.m_short, StringC::CC_ASCII)) {
            return root.m_handle;
        }
    }
    return 0;
}

StringC longName(ConfRegKeyT handle) {
    const RootT* root = rootOf(handle);
    return root != nullptr ? StringC(root->m_long, StringC::CC_ASCII) : StringC();
}

StringC shortName(ConfRegKeyT handle) {
    const RootT* root = rootOf(handle);
    return root != nullptr ? StringC(root->m_short, StringC::CC_ASCII) : StringC();
}

StringC join(const StringC& name, const StringC& rest) {
    return name + static_cast<UCS4T>('\\') + rest;
}

bool hasNul(const StringC& text) { return text.find(static_cast<UCS4T>(0)) >= 0; }

std::string sysText(const StringC& text) {
    Sys8C bytes(text);
    return std::string(bytes.value(), bytes.bytes());
}

}  // namespace confkey

BooleanT descendantOf(const StringC& key, const StringC& base, StringC* subkey) {
    const size_t prefix = base.length() + 1;
    if (key.length() <= prefix || key[static_cast<ssize_t>(base.length())] != '\\' ||
        !key.head(base.length()).equalCI(base)) {
        return false;
    }
    if (subkey != nullptr) {
        *subkey = key.substr(prefix);
    }
    return true;
}
