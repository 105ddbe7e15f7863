// Loads arbitrary bytes as an INI file, as a preference file and through
// the configuration store: listings, look-ups, a merge save that must keep
// the file's meaning, and a change written back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/confapi/impl/ConfRegistryIniC.h"
#include "common/file/FileNameC.h"
#include "common/file/PrefsC.h"
#include "common/testsupport/FuzzScratch.h"

namespace {

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool ok = fwrite(data, 1, size, out) == size;
    return fclose(out) == 0 && ok;
}

// Every section and entry not removed, in order.
std::string dump(PrefsC& prefs) {
    std::string out;
    for (char** s = prefs.GetSectNames(); s != nullptr && *s != nullptr; ++s) {
        out += "[" + std::string(*s) + "]";
        PrefsKeyElem** elems = prefs.GetKeyElems(*s);
        for (size_t i = 0; elems != nullptr && elems[i] != nullptr; ++i) {
            out += std::string(elems[i]->ke_name_p) + "=" + elems[i]->ke_value_p + "\n";
        }
    }
    return out;
}

void preferenceFile(const std::string& path) {
    PrefsC strict;
    strict.Load(path.c_str(), true, true);
    PrefsC prefs;
    if (!prefs.Load(path.c_str(), false, false)) {
        return;
    }
    char** names = prefs.GetSectNames();
    const std::string first = names != nullptr && names[0] != nullptr ? names[0] : "";
    prefs.GetBoolAttr(first.c_str(), "a", false);
    prefs.GetLongAttr(first.c_str(), "a", 0);
    const std::string before = dump(prefs);
    // Merged without changes, the file must load as it did.
    const FileNameC file(StringC(path.c_str(), StringC::CC_SYS8));
    if (!prefs.SaveMerge(&file)) {
        return;
    }
    PrefsC again;
    if (!again.Load(path.c_str(), false, false) || dump(again) != before) {
        abort();
    }
    again.SetAttr("Fuzz", "key", "value", true);
    again.RemoveSection(first.c_str(), false);
    again.SaveMerge(&file);
}

void enumerate(ConfRegistryIniC& store, ConfRegKeyT key, int depth) {
    StringC name;
    for (ULongT i = 0; i < 16 && store.GetEnumeratedValue(key, i, &name, nullptr, nullptr,
                                                           nullptr) == 0;
         ++i) {
        StringC text;
        store.ReadString(key, StringC(), name, &text);
    }
    for (ULongT i = 0; depth < 4 && i < 16 && store.GetEnumeratedKey(key, i, &name) == 0; ++i) {
        ConfRegKeyT child = 0;
        if (store.OpenKey(key, name, 0, &child) == 0) {
            enumerate(store, child, depth + 1);
            store.CloseKey(child);
        }
    }
}

void configurationStore(const std::string& path) {
    ConfRegistryIniC store;
    store.setLockWait(1);
    if (store.AddIniFile(StringC(path.c_str(), StringC::CC_SYS8), StringC("HKLM", "ascii"),
                         StringC()) != 0) {
        return;
    }
    enumerate(store, HKEY_LOCAL_MACHINE, 0);
    store.CreateString(HKEY_LOCAL_MACHINE, StringC("Fuzz\\Sub", "ascii"), StringC("v", "ascii"),
                       StringC("1", "ascii"));
    store.DeleteKey(HKEY_LOCAL_MACHINE, StringC("Fuzz", "ascii"), true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = testsupport::fuzzScratchFolder() + "/fuzz.ini";
    if (!writeFile(path, data, size)) {
        return 0;
    }
    preferenceFile(path);
    if (!writeFile(path, data, size)) {
        return 0;
    }
    configurationStore(path);
    return 0;
}
