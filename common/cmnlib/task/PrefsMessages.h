// Messages of the preference chain (set 0x011): diagnostics and errors.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

constexpr ErrorT c_prefsEnumRange = 0xE0110003;  // key, section, file, value, count
constexpr ErrorT c_prefsMaskBits = 0xE0110004;   // key, section, file
constexpr ErrorT c_prefsTitle = 0xE0110009;
constexpr ErrorT c_prefsSearchPath = 0xE011000A;   // path
constexpr ErrorT c_prefsDefaultPath = 0xE011000B;  // path
constexpr ErrorT c_prefsNotFound = 0xE011000D;     // file
constexpr ErrorT c_prefsIgnored = 0xE011000E;      // file
constexpr ErrorT c_prefsFound = 0xE011000F;        // file
constexpr ErrorT c_prefsVariable = 0xE0110011;     // indent, name, value
constexpr ErrorT c_prefsStopped = 0xE0110012;      // value
constexpr ErrorT c_prefsNoExpand = 0xE0110013;     // token, element
constexpr ErrorT c_prefsEnd = 0xE0110014;
constexpr ErrorT c_prefsLoadFailed = 0xE0110015;    // file
constexpr ErrorT c_prefsCannotSet = 0xE0110016;     // key, section
constexpr ErrorT c_prefsValueFound = 0xE0110017;    // value, key, file
constexpr ErrorT c_prefsValueSet = 0xE0110018;      // key, value
constexpr ErrorT c_prefsNoValue = 0xE0110019;       // key
constexpr ErrorT c_prefsNoSection = 0xE011001A;     // section
constexpr ErrorT c_prefsDefaultDirs = 0xE011001B;   // dirs
constexpr ErrorT c_prefsDefaultFiles = 0xE011001C;  // files
constexpr ErrorT c_prefsPrefix = 0xE011001D;
constexpr ErrorT c_prefsSuffixNote = 0xE011001E;  // suffix
constexpr ErrorT c_prefsSeeHelp = 0xE011001F;

// The default records of the codes above.
extern const MessageTableC c_prefsMessages;

// Records code with its text, the arguments typed by the text's conversions.
ErrorT PrefsError(ErrorT code, ...);

// Whether a preference or variable name looks like it holds a secret: it
// contains "password", "key" or "authentication" in any letter case, or it
// is "db2users" (its values are user:password pairs).
bool IsSecretPrefName(const char* name);
// value, or a mask standing for it when name looks secret.
const char* ShownPrefValue(const char* name, const char* value);

// Writes the calling thread's coalesced error buffer to standard output.
void PrintErrorBuffer();
