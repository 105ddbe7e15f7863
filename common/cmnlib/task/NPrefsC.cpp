#include "common/cmnlib/task/NPrefsC.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/StrCase.h"
#include "common/cmnlib/task/PrefsMessages.h"
#include "common/cmnlib/task/SearchConstants.h"
#include "common/cmnlib/task/SearchPathC.h"
#include "common/cmnlib/task/UniqueStringsC.h"
#include "common/error/api/Error.h"
#include "common/file/PrefsC.h"

namespace {

// Whether the first chain of the process has been made (it shows the
// search's constants).
std::atomic<bool> s_firstChainMade{false};

// Diagnostics recorded from inside a diagnostic produce none in turn. Kept
// per thread, so that the filter text itself never changes under readers.
thread_local int t_diagnosticDepth = 0;

void replaceText(char*& field, const char* text) {
    delete[] field;
    field = StrDup(text);
}

// A null-terminated malloc'd copy of the set's values.
char** mallocCopy(const UniqueStringsC& values) {
    char** list = static_cast<char**>(malloc((values.NumVals() + 1) * sizeof(char*)));
    if (list == nullptr) return nullptr;
    for (size_t i = 0; i < values.NumVals(); ++i) {
        list[i] = strdup(values[static_cast<int>(i)]);
    }
    list[values.NumVals()] = nullptr;
    return list;
}

void addAll(UniqueStringsC& values, char** names) {
    for (char** p = names; p != nullptr && *p != nullptr; ++p) values += *p;
}

}  // namespace

NPrefsC::NPrefsC(const char* path, NPrefsC** owner)
    : prefs_list(nullptr), SaveFileName_p(nullptr), filename_p(nullptr), prefs_debug(nullptr) {
    SearchPathC files;
    if (owner != nullptr) *owner = this;
    prefs_debug = StrDup(getenv("VYRPREFSDEBUG"));
    if (!s_firstChainMade.exchange(true) && prefs_debug != nullptr) {
        PrefsDebug(c_prefsTitle, c_prefsMessages.Record(c_prefsTitle));
        PrefsDebug(c_prefsDefaultDirs, c_prefsMessages.Record(c_prefsDefaultDirs), c_defaultDirectories);
        PrefsDebug(c_prefsDefaultFiles, c_prefsMessages.Record(c_prefsDefaultFiles), c_defaultFiles);
        PrefsDebug(c_prefsPrefix, c_prefsMessages.Record(c_prefsPrefix));
        PrefsDebug(c_prefsSuffixNote, c_prefsMessages.Record(c_prefsSuffixNote), c_prefsFileSuffix);
        PrefsDebug(c_prefsSeeHelp, c_prefsMessages.Record(c_prefsSeeHelp));
        PrintErrorBuffer();
    }
    PrefsDebug(c_prefsTitle, c_prefsMessages.Record(c_prefsTitle));
    BooleanT done = false;
    if (path != nullptr && *path != '\0') {
        PrefsDebug(c_prefsSearchPath, c_prefsMessages.Record(c_prefsSearchPath), path);
        done = OpenPrefsInPath(path, files, nullptr);
    }
    if (!done) {
        PrefsDebug(c_prefsDefaultPath, c_prefsMessages.Record(c_prefsDefaultPath), c_defaultSearchPath);
        OpenPrefsInPath(c_defaultSearchPath, files, nullptr);
    }
    PrefsDebug(c_prefsEnd, c_prefsMessages.Record(c_prefsEnd));
    if (prefs_debug != nullptr) PrintErrorBuffer();
}

NPrefsC::~NPrefsC() {
    while (prefs_list != nullptr) {
        PrefsC* next = prefs_list->Next();
        delete prefs_list;
        prefs_list = next;
    }
    delete[] SaveFileName_p;
    delete[] filename_p;
    delete[] prefs_debug;
}

void NPrefsC::PrefsDebug(long code, const char* format, ...) {
    if (prefs_debug == nullptr || t_diagnosticDepth > 0) return;
    ++t_diagnosticDepth;
    va_list ap;
    va_start(ap, format);
    ErrorVA(static_cast<ErrorT>(code), format, ap);
    va_end(ap);
    --t_diagnosticDepth;
}

BooleanT NPrefsC::DebugsKey(const char* key) const {
    if (prefs_debug == nullptr || key == nullptr || t_diagnosticDepth > 0) return false;
    return strstr(key, prefs_debug) != nullptr || strstr(prefs_debug, key) != nullptr;
}

BooleanT NPrefsC::IsEnvSect(const char* section) {
    return section != nullptr && StrICmp(section, "Environment") == 0;
}

const char* NPrefsC::GetEnvStr(const char* name) {
    if (name == nullptr) return nullptr;
    const char* value = getenv(name);
    if (value != nullptr || StrnICmp(name, "VYR", 3) == 0) return value;
    std::string prefixed = std::string("VYR") + name;
    UpCase(reinterpret_cast<unsigned char*>(&prefixed[0]));
    return getenv(prefixed.c_str());
}

const char* NPrefsC::lookUp(const char* section, const char* key) {
    const char* value = nullptr;
    const char* where = "Environment";
    if (IsEnvSect(section)) value = GetEnvStr(key);
    for (PrefsC* file = prefs_list; value == nullptr && file != nullptr; file = file->Next()) {
        value = file->GetAttr(section, key, nullptr);
        where = file->Name() != nullptr ? file->Name() : "";
    }
    if (DebugsKey(key)) {
        if (value != nullptr) {
            PrefsDebug(c_prefsValueFound, c_prefsMessages.Record(c_prefsValueFound), ShownPrefValue(key, value),
                       key, where);
        } else if (*key != '\0') {
            PrefsDebug(c_prefsNoValue, c_prefsMessages.Record(c_prefsNoValue), key);
        } else {
            PrefsDebug(c_prefsNoSection, c_prefsMessages.Record(c_prefsNoSection),
                       section != nullptr ? section : "");
        }
    }
    return value;
}

const char* NPrefsC::GetString(const char* section, const char* key, const char* def) {
    LockObject();
    const char* value = lookUp(section, key);
    UnlockObject();
    return value != nullptr ? value : def;
}

BooleanT NPrefsC::SetString(const char* section, const char* key, const char* value) {
    LockObject();
    BooleanT done = false;
    if (prefs_list == nullptr) {
        PrefsError(c_prefsCannotSet, key != nullptr ? key : "", section != nullptr ? section : "");
    } else {
        if (DebugsKey(key)) {
            PrefsDebug(c_prefsValueSet, c_prefsMessages.Record(c_prefsValueSet), key,
                       ShownPrefValue(key, value != nullptr ? value : ""));
        }
        done = prefs_list->SetAttr(section, key, value, true);
    }
    UnlockObject();
    return done;
}

BooleanT NPrefsC::Save() {
    LockObject();
    const BooleanT done = prefs_list == nullptr || prefs_list->Save(SaveFileName_p, false, nullptr);
    UnlockObject();
    return done;
}

BooleanT NPrefsC::Merge() {
    LockObject();
    const BooleanT done = prefs_list == nullptr || prefs_list->Save(SaveFileName_p, true, nullptr);
    UnlockObject();
    return done;
}

char** NPrefsC::EnumerateSections() {
    LockObject();
    char** list = nullptr;
    if (prefs_list != nullptr) {
        UniqueStringsC names(false);
        for (PrefsC* file = prefs_list; file != nullptr; file = file->Next()) {
            addAll(names, file->GetSectNames());
        }
        list = mallocCopy(names);
    }
    UnlockObject();
    return list;
}

char** NPrefsC::EnumerateSectKeys(const char* section) {
    LockObject();
    char** list = nullptr;
    if (prefs_list != nullptr) {
        UniqueStringsC keys(false);
        for (PrefsC* file = prefs_list; file != nullptr; file = file->Next()) {
            addAll(keys, file->GetKeys(section));
        }
        list = mallocCopy(keys);
    }
    UnlockObject();
    return list;
}

void NPrefsC::EnumerationFree(char** list) {
    for (char** p = list; p != nullptr && *p != nullptr; ++p) free(*p);
    free(list);
}

const char* NPrefsC::GetStringForPrefs(const char* name, PrefsC** found_in, PrefsC** next) {
    PrefsC* from = *next;
    if (*found_in == nullptr && *next == nullptr) {
        *next = prefs_list;
        const char* env = GetEnvStr(name);
        if (env != nullptr) return env;
        from = prefs_list;
    }
    for (PrefsC* file = from; file != nullptr; file = file->Next()) {
        const char* value = file->GetAttr("Environment", name, nullptr);
        if (value != nullptr) {
            *found_in = file;
            *next = file->Next();
            return value;
        }
    }
    if (DebugsKey(name)) PrefsDebug(c_prefsNoValue, c_prefsMessages.Record(c_prefsNoValue), name);
    *found_in = nullptr;
    *next = nullptr;
    return nullptr;
}

void NPrefsC::replaceSaveFile(const char* name) { replaceText(SaveFileName_p, name); }

void NPrefsC::appendFile(PrefsC* file) {
    if (prefs_list == nullptr) {
        prefs_list = file;
        replaceSaveFile(file->Name());
        return;
    }
    PrefsC* last = prefs_list;
    while (last->Next() != nullptr) last = last->Next();
    last->Next() = file;
}
