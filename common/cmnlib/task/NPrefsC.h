// NPrefsC: a task's chain of INI-style preference files, assembled by
// expanding search-path templates (SearchPathC). Look-ups walk the chain in
// order and take the first value found; the section "Environment" asks the
// process environment first. Writes go to the first file of the chain.
//
// Diagnostics: with VYRPREFSDEBUG set, every step of the search and of the
// look-ups of keys that the variable's text matches is recorded as an
// informational entry in the thread's error buffer. Values of keys whose
// names look secret (Password, Key, Authentication, any case) are not shown.
#pragma once

#include "common/ipc/LatchC.h"
#include "common/string/api/BasicTypes.h"

class PrefsC;
class SearchPathC;

// Strings are NUL-terminated 8-bit texts. Results point into the chain's
// storage or into the environment and stay valid until the chain changes.
// Every public operation that reads or changes the chain holds the latch,
// which is not recursive.
class NPrefsC {
public:
    // Builds the chain from the template path, or from the default search
    // path when path is null or empty or names nothing that ends the search.
    // When owner is given, *owner is set to the object before the search, so
    // that look-ups made during it already see the chain built so far.
    NPrefsC(const char* path, NPrefsC** owner);
    ~NPrefsC();
    NPrefsC(const NPrefsC&) = delete;
    NPrefsC& operator=(const NPrefsC&) = delete;

    const char* GetString(const char* section, const char* key, const char* def);
    // strtol in base 0; def when absent, empty or without digits.
    long GetLong(const char* section, const char* key, long def);
    // "true" or the locale's yes word, "false" or its no word (any case),
    // else a leading '1' or '0'; def otherwise.
    BooleanT GetBool(const char* section, const char* key, BooleanT def);
    // The position of the value among the blank-separated names (any case).
    short GetEnum(const char* section, const char* key, const char* names, short def);
    // A bit per word of the value, numbered by the word's position among the
    // names (split as a command line; at most 64); def when absent.
    long GetMask(const char* section, const char* key, const char* names, long def);

    // Into the first file of the chain; false (and 0xE0110016 recorded) when
    // the chain is empty.
    BooleanT SetString(const char* section, const char* key, const char* value);
    BooleanT SetLong(const char* section, const char* key, long value);
    BooleanT SetBool(const char* section, const char* key, BooleanT value);
    // The name at position value; 0xE0110003 and nothing written when there
    // is none.
    BooleanT SetEnum(const char* section, const char* key, const char* names, short value);
    // The names whose bits are set; 0xE0110004 for bits beyond the last name
    // (the text is written all the same).
    BooleanT SetMask(const char* section, const char* key, const char* names, long mask);

    // Write the first file of the chain over its file, or merged into it;
    // true without writing when the chain is empty.
    BooleanT Save();
    BooleanT Merge();

    // The union of the section names (of the keys of one section) along the
    // chain in order of first appearance, as a null-terminated malloc'd
    // array of malloc'd strings (freed with EnumerationFree); null when the
    // chain is empty.
    char** EnumerateSections();
    char** EnumerateSectKeys(const char* section);
    static void EnumerationFree(char** list);

    // One definition of a preference variable per call: first the
    // environment's (found_in null, next the first file), then each file's
    // [Environment] value in chain order (found_in that file, next the one
    // after it); null when no further file defines it. Start with *found_in
    // and *next both null; continue with what the previous call left.
    const char* GetStringForPrefs(const char* name, PrefsC** found_in, PrefsC** next);

    // Records the message when diagnostics are on (not nested).
    void PrefsDebug(long code, const char* format, ...);
    // The filter text of VYRPREFSDEBUG, or null.
    const char* PrefsDebugValue() const { return prefs_debug; }
    // Whether diagnostics are on for key: the key contains the filter text
    // or the filter text contains the key.
    BooleanT DebugsKey(const char* key) const;
    // Whether section is "Environment", ignoring case.
    static BooleanT IsEnvSect(const char* section);
    // The variable name, else "VYR" + the name in upper case (no prefix for
    // a name that begins with "VYR" in any case).
    static const char* GetEnvStr(const char* name);

    // Steps of the chain's search.
    BooleanT OpenPrefsInPath(const char* tmpl, SearchPathC& files, PrefsC* from);
    BooleanT OpenPrefsFile(const char* name, const char* suffix, SearchPathC& files);

    void LockObject() { latch.enter(); }
    void UnlockObject() { latch.leave(); }

    PrefsC* prefs_list;    // owns every file of the chain
    char* SaveFileName_p;  // owned: the file Save and Merge write
    char* filename_p;      // owned: the file found last
    char* prefs_debug;     // owned copy of VYRPREFSDEBUG, or null
    LatchC latch;

private:
    const char* lookUp(const char* section, const char* key);
    void appendFile(PrefsC* file);
    void reportIgnored(const char* name);
    // OpenPrefsFile unless the search has stopped; the new stopped state.
    BooleanT openCandidate(const char* file, SearchPathC& files, BooleanT& stopped);
    BooleanT openInDirectories(const char* bare, SearchPathC& files, PrefsC* from,
                               BooleanT& stopped);
    BooleanT openInDirectory(const char* dir, SearchPathC& files, PrefsC* from, BooleanT& stopped);
    void replaceSaveFile(const char* name);
};
