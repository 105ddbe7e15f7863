#include "common/cmnlib/task/SearchPathC.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/StrCase.h"
#include "common/cmnlib/task/NPrefsC.h"
#include "common/cmnlib/task/TaskPrefs.h"
#include "common/ptglib/ComposeName.h"

namespace {

std::vector<std::string> splitSuffixes(const char* suffixes) {
    std::vector<std::string> list;
    if (suffixes == nullptr) return list;
    const char* p = suffixes;
    while (*p != '\0') {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p != '\0' && *p != ' ') ++p;
        if (p > start) list.emplace_back(start, p);
    }
    return list;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Rule (b): the entry ends with a suffix and is longer; with a name, the
// rest is the name, and outside the listing mode the name is followed by '.'.
bool suffixMatches(const std::string& entry, const char* name,
                   const std::vector<std::string>& suffixes, int mode) {
    for (const std::string& suffix : suffixes) {
        if (entry.size() <= suffix.size() || !endsWith(entry, suffix)) continue;
        if (name == nullptr) return true;
        const size_t name_len = strlen(name);
        if (entry.compare(0, entry.size() - suffix.size(), name) != 0) continue;
        if (mode == SP_MODE_DIRLIST) return true;
        if (StrnICmp(entry.c_str(), name, name_len) == 0 && entry[name_len] == '.') return true;
    }
    return false;
}

std::string joinPath(const char* dir, const char* name) {
    std::string out(strlen(dir) + strlen(name) + 2, '\0');
    ComposeName(dir, name, &out[0], out.size());
    return out.c_str();
}

// The directory and base name of a path, as DirName and BaseName give them.
void splitPath(const char* path, std::string& dir, std::string& base) {
    std::vector<char> in(path, path + strlen(path) + 1);
    std::vector<char> out(in.size() + 2);
    DirName(in.data(), out.data());
    dir = out.data();
    BaseName(in.data(), out.data(), nullptr);
    base = out.data();
}

}  // namespace

bool PathIsDirectory(const char* path) {
    struct stat st;
    return path != nullptr && stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

bool PathIsFile(const char* path) {
    struct stat st;
    return path != nullptr && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

SearchPathC::SearchPathC() : count(0), num_slots(0), slot_array(nullptr), stopsearch(false) {}

SearchPathC::~SearchPathC() {
    InitialiseSlots();
    delete[] slot_array;
}

const char* SearchPathC::GetMatch(int i) const {
    return i >= 0 && i < count ? slot_array[i] : nullptr;
}

void SearchPathC::InitialiseSlots() {
    for (int i = 0; i < count; ++i) delete[] slot_array[i];
    count = 0;
    stopsearch = false;
}

BooleanT SearchPathC::AddMatch(const char* path) {
    if (path == nullptr) return false;
    for (int i = 0; i < count; ++i) {
        if (strcmp(slot_array[i], path) == 0) return false;
    }
    if (count == num_slots) {
        const int grown = num_slots + count + 10;
        char** slots = new char*[grown];
        if (count > 0) memcpy(slots, slot_array, static_cast<size_t>(count) * sizeof(char*));
        delete[] slot_array;
        slot_array = slots;
        num_slots = grown;
    }
    slot_array[count++] = StrDup(path);
    return true;
}

BooleanT SearchPathC::FindMatch(const char* element, const char* name, const char* suffixes,
                                short flags) {
    if (element == nullptr) return false;
    const int mode = flags & SP_MODE_MASK;
    if (mode == SP_MODE_ASIS) return AddMatch(element);
    if (mode == SP_MODE_EXISTS && (PathIsFile(element) || PathIsDirectory(element))) {
        return AddMatch(element);
    }
    if (name != nullptr && *name == '\0') name = nullptr;
    if (mode == SP_MODE_DIRLIST) {
        DIR* probe = opendir(element);
        if (probe != nullptr) {
            closedir(probe);
            return scanDirectory(element, nullptr, suffixes, mode, flags);
        }
    } else if (name != nullptr && strchr(name, '/') != nullptr) {
        stopsearch = true;
        return PathIsFile(name) && AddMatch(name);
    } else if (name != nullptr) {
        return scanDirectory(element, name, suffixes, mode, flags);
    }
    std::string dir;
    std::string base;
    splitPath(element, dir, base);
    return scanDirectory(dir.c_str(), base.empty() ? nullptr : base.c_str(), suffixes, mode, flags);
}

BooleanT SearchPathC::scanDirectory(const char* dir, const char* name, const char* suffixes,
                                    int mode, short flags) {
    const std::vector<std::string> suffix_list = splitSuffixes(suffixes);
    if (name == nullptr && suffix_list.empty()) return false;
    DIR* listing = opendir(dir);
    if (listing == nullptr) return false;
    BooleanT result = false;
    while (const dirent* entry = readdir(listing)) {
        const std::string entry_name(entry->d_name);
        if (entry_name == "." || entry_name == "..") continue;
        const bool matches = (name != nullptr && entry_name == name) ||
                             suffixMatches(entry_name, name, suffix_list, mode);
        if (matches && AddMatch(joinPath(dir, entry->d_name).c_str())) {
            result = true;
            if ((flags & SP_FIRST) != 0) break;
        }
    }
    closedir(listing);
    return result;
}

BooleanT SearchPathC::ProcessPath(const char* var, const char* name, const char* suffix,
                                  const char* path, short flags) {
    if (var == nullptr) return ProcessPathPrivate(nullptr, name, suffix, path, flags, nullptr);
    if ((flags & SP_KEEP) == 0) InitialiseSlots();
    NPrefsC* prefs = GetCurrentPrefs();
    PrefsC* found_in = nullptr;
    PrefsC* next = nullptr;
    BooleanT result = false;
    short pass_flags = static_cast<short>(flags | SP_KEEP);
    while (true) {
        const char* definition = prefs != nullptr ? prefs->GetStringForPrefs(var, &found_in, &next)
                                                  : NPrefsC::GetEnvStr(var);
        if (definition == nullptr) break;
        if (ProcessPathPrivate(var, name, suffix, definition, pass_flags, found_in)) {
            result = true;
        }
        if (stopsearch || prefs == nullptr || next == nullptr) break;
    }
    return result;
}

namespace {

// The first match of a finished search into out, when it fits.
BooleanT copyFirstMatch(const SearchPathC& search, BooleanT found, char* out, size_t out_size) {
    const char* match = search.GetMatch(0);
    if (!found || out == nullptr || match == nullptr || strlen(match) + 1 > out_size) return false;
    memcpy(out, match, strlen(match) + 1);
    return true;
}

}  // namespace

BooleanT SearchPaths(const char* path, const char* name, char* out, size_t out_size) {
    SearchPathC search;
    const BooleanT found = search.ProcessPath(nullptr, name, nullptr, path, SP_FIRST | 1);
    return copyFirstMatch(search, found, out, out_size);
}

BooleanT SearchPathsExt(const char* var, const char* name, const char* suffix, char* out,
                        size_t out_size) {
    SearchPathC search;
    const BooleanT found = search.ProcessPath(var, name, suffix, nullptr, SP_FIRST | 1);
    return copyFirstMatch(search, found, out, out_size);
}

BooleanT SearchPathDef(const char*, const char*, char*) { return false; }
