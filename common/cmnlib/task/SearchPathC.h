// SearchPathC: expands search-path templates and collects the paths they
// match. A template is a ':'-separated list of elements written with
// %-tokens (%N name, %S suffix, %U home, %B VYRBASE, %E a variable's value
// as a template of its own, %X stop, ...) and $VAR or $(VAR) references to
// the environment.
#pragma once

#include <cstddef>

#include "common/string/api/BasicTypes.h"

class PrefsC;

// Flags of ProcessPath and FindMatch: the low three bits are the match mode.
enum SearchFlagsT : short {
    SP_MODE_MASK = 7,
    SP_MODE_DIRLIST = 2,  // list the directory named by the element
    SP_MODE_EXISTS = 3,   // an existing file or directory, else search as a file
    SP_MODE_ASIS = 4,     // every expanded element, without looking at the disk
    SP_FIRST = 8,         // stop at the first match
    SP_KEEP = 16          // keep the matches of earlier calls
};

// Made on the stack by its user for one search; not locked.
class SearchPathC {
public:
    SearchPathC();
    ~SearchPathC();
    SearchPathC(const SearchPathC&) = delete;
    SearchPathC& operator=(const SearchPathC&) = delete;

    // Expands path or, when var is given, each definition of the preference
    // variable var (environment first, then the chain's files), and searches
    // for files; true when at least one match was added. A null or empty
    // name means the application name.
    BooleanT ProcessPath(const char* var, const char* name, const char* suffix, const char* path,
                         short flags);

    int Count() const { return count; }
    // The match, or null when i is not below Count().
    const char* GetMatch(int i) const;
    BooleanT StopSearching() const { return stopsearch; }

    // One template; from is the preference file it came from (for %P).
    BooleanT ProcessPathPrivate(const char* var, const char* name, const char* suffix,
                                const char* path, short flags, PrefsC* from);
    // Searches one expanded element for name with one of the blank-separated
    // suffixes.
    BooleanT FindMatch(const char* element, const char* name, const char* suffixes, short flags);
    // False when the path is already a match.
    BooleanT AddMatch(const char* path);
    // Frees the matches and clears stopsearch.
    void InitialiseSlots();

    int count;
    int num_slots;
    char** slot_array;  // owned copies, in the order found
    BooleanT stopsearch;

private:
    BooleanT scanDirectory(const char* dir, const char* name, const char* suffixes, int mode,
                           short flags);
};

// The first match of path for name into out (out_size bytes with the
// terminating zero); false when there is none or it does not fit.
BooleanT SearchPaths(const char* path, const char* name, char* out, size_t out_size);
// The same over the definitions of the preference variable var.
BooleanT SearchPathsExt(const char* var, const char* name, const char* suffix, char* out,
                        size_t out_size);
// Does nothing; false.
BooleanT SearchPathDef(const char*, const char*, char*);

// Whether the path exists and is not a regular file / is a regular file.
bool PathIsDirectory(const char* path);
bool PathIsFile(const char* path);
