// ConfRegistryIniC: the open-key table, opening and closing keys.
#include "common/confapi/impl/ConfRegistryIniC.h"

#include "common/confapi/impl/ConfKeyPath.h"

namespace {

StringC fullNameOf(const ConfRegKeyC& key) {
    if (key.getFileRef() == nullptr) {
        return key.getKeyString();
    }
    return confkey::join(key.getFileRef()->getBaseKey(), key.getKeyString());
}

constexpr ConfRegSAMT c_readAccess = 0x20019;

// Whether the file has section S or a section below it (an implied key).
bool fileHasKey(PrefsC& prefs, const StringC& section) {
    const std::string name = confkey::sysText(section);
    if (prefs.FindSection(name.c_str(), false) != nullptr) {
        return true;
    }
    const std::string below = name + '\\';
    for (PrefsSectionElem* elem = prefs.sectlist_p; elem != nullptr; elem = elem->ps_next_p) {
        if (elem->ps_dirty != SEC_REMOVE && prefs::nameStartsWith(elem->ps_name_p, below)) {
            return true;
        }
    }
    return false;
}

}  // namespace

ConfRegistryIniC::ConfRegistryIniC() : m_keyIndex(1), m_writeThru(true), m_lockWait(20) {
    m_openKeys.add(HKEY_LOCAL_MACHINE,
                   ConfRegKeyC(confkey::longName(HKEY_LOCAL_MACHINE), nullptr, 0));
    m_openKeys.add(HKEY_CURRENT_USER, ConfRegKeyC(confkey::longName(HKEY_CURRENT_USER), nullptr, 0));
}

ConfRegistryIniC::~ConfRegistryIniC() {
    for (size_t i = 0; i < m_iniFiles.size(); ++i) {
        delete m_iniFiles[i];
    }
    m_openKeys.clear();
    m_iniFiles.clear();
}

ConfRegKeyC* ConfRegistryIniC::GetOpenKey(ConfRegKeyT hKey) {
    KeyTableT::ResultT found = m_openKeys.get(hKey);
    return found.found() ? &found.ep->e : nullptr;
}

ErrorT ConfRegistryIniC::GetFileKey(ConfRegKeyT hKey, ConfRegKeyC** key) {
    *key = GetOpenKey(hKey);
    if (*key == nullptr) {
        return c_confErrBadHandle;
    }
    return (*key)->getFileRef() != nullptr ? 0 : c_confErrNotFound;
}

StringC ConfRegistryIniC::GetOpenKeyString(ConfRegKeyT hKey) {
    ConfRegKeyC* key = GetOpenKey(hKey);
    return key != nullptr ? fullNameOf(*key) : StringC();
}

ConfRegKeyT ConfRegistryIniC::handleOfName(const StringC& fullName, bool filelessOnly) {
    KeyTableT::IteratorT it = m_openKeys.getIter(true);
    ErrorT err = 0;
    for (KeyTableT::ResultT r = it.current(err); r.found() && err == 0; r = it.next(err)) {
        const ConfRegKeyC& key = r.Value();
        if (filelessOnly && key.getFileRef() != nullptr) {
            continue;
        }
        if (fullNameOf(key).equalCI(fullName)) {
            return r.Key();
        }
    }
    return 0;
}

ConfRegKeyT ConfRegistryIniC::addKey(const StringC& key, ConfRegIniFileC* file, int refCount) {
    const ConfRegKeyT handle = m_keyIndex++;
    m_openKeys.add(handle, ConfRegKeyC(key, file, refCount));
    return handle;
}

ConfRegIniFileC* ConfRegistryIniC::fileFor(const StringC& fullName, StringC* section) {
    for (size_t i = 0; i < m_iniFiles.size(); ++i) {
        if (descendantOf(fullName, m_iniFiles[i]->getBaseKey(), section)) {
            return m_iniFiles[i];
        }
    }
    return nullptr;
}

ErrorT ConfRegistryIniC::ConfRegOpenKeyEx(ConfRegKeyT hKey, const StringC& subKey,
                                          ConfRegSAMT, ConfRegKeyT* phkResult) {
    if (phkResult == nullptr) {
        return c_confErrNullPointer;
    }
    ConfRegKeyC* base = GetOpenKey(hKey);
    if (base == nullptr) {
        return c_confErrBadHandle;
    }
    if (subKey.isEmpty()) {
        base->addHandle();
        *phkResult = hKey;
        return 0;
    }
    if (confkey::hasNul(subKey)) {
        return c_confErrNotFound;
    }
    ConfRegUpdateIniCache(c_allFiles);
    // A doubled or trailing backslash is kept and leaves the name unmatched.
    const StringC wanted = confkey::join(GetOpenKeyString(hKey), subKey);
    const ConfRegKeyT open = handleOfName(wanted, false);
    if (open != 0) {
        GetOpenKey(open)->addHandle();
        *phkResult = open;
        return 0;
    }
    StringC section;
    ConfRegIniFileC* file = fileFor(wanted, &section);
    if (file == nullptr || !fileHasKey(file->getFileHandler(), section)) {
        return c_confErrNotFound;
    }
    *phkResult = addKey(section, file, 1);
    return 0;
}

ErrorT ConfRegistryIniC::ConfRegCloseKey(ConfRegKeyT hKey) {
    KeyTableT::ResultT found = m_openKeys.get(hKey);
    if (!found.found()) {
        return c_confErrBadHandle;
    }
    ConfRegKeyC& key = found.ep->e;
    if (key.getFileRef() == nullptr) {
        // Roots and structural keys stay, whatever their count.
        if (key.getRefCount() > 0) {
            key.removeHandle();
        }
        return 0;
    }
    key.removeHandle();
    if (key.getRefCount() <= 0) {
        found.remove();
    }
    return 0;
}

ErrorT ConfRegistryIniC::OpenKey(ConfRegKeyT hKey, StringC subKey, ConfRegSAMT samDesired,
                                 ConfRegKeyT* handle) {
    return ConfRegOpenKeyEx(hKey, subKey, samDesired, handle);
}

ErrorT ConfRegistryIniC::CloseKey(ConfRegKeyT hKey) { return ConfRegCloseKey(hKey); }

ErrorT ConfRegistryIniC::StartEnumerate(ConfRegKeyT hKey, StringC subKey, ConfRegKeyT* handle) {
    return ConfRegOpenKeyEx(hKey, subKey, c_readAccess, handle);
}

ErrorT ConfRegistryIniC::EndEnumerate(ConfRegKeyT handle) { return ConfRegCloseKey(handle); }
