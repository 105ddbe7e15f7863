#include "common/cmnlib/task/PrefsMessages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/cmnlib/StrCase.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "common/string/api/Sys8C.h"

namespace {

const MessageT c_messages[] = {
    {c_prefsEnumRange,
     MESSAGE_RECORD("e", "Attempt to set preference enum \"%1$s\" in section \"%2$s\" of file \"%3$s\" "
     "to value %4$d not in enum range 0 .. %5$hd")},
    {c_prefsMaskBits,
     MESSAGE_RECORD("e", "More mask bits than tags in preference mask %1$s in section %2$s of file %3$s")},
    {c_prefsTitle, MESSAGE_RECORD("i", "Preferences Diagnostics\n=======================")},
    {c_prefsSearchPath, MESSAGE_RECORD("i", "Using search path: \"%1$s\"")},
    {c_prefsDefaultPath, MESSAGE_RECORD("i", "Using default search path: \"%1$s\"")},
    {c_prefsNotFound, MESSAGE_RECORD("i", "File \"%1$s\" not found, continuing search")},
    {c_prefsIgnored, MESSAGE_RECORD("i", "File \"%1$s\" ignored (search already stopped)")},
    {c_prefsFound, MESSAGE_RECORD("i", "File \"%1$s\" found, continuing search")},
    {c_prefsVariable, MESSAGE_RECORD("i", "%1$s%2$s = %3$s")},
    {c_prefsStopped, MESSAGE_RECORD("i", "Search stopped in \"%1$s\"")},
    {c_prefsNoExpand, MESSAGE_RECORD("e", "Cannot expand variable \"%%%1$s\", ignoring \"%2$s\"")},
    {c_prefsEnd, MESSAGE_RECORD("i", "End of search.")},
    {c_prefsLoadFailed, MESSAGE_RECORD("e", "Unknown error occured while opening \"%1$s\"")},
    {c_prefsCannotSet, MESSAGE_RECORD("e", "Cannot set key \"%1$s\" of section \"%2$s\"")},
    {c_prefsValueFound, MESSAGE_RECORD("i", "Value \"%1$s\" for variable \"%2$s\" found in \"%3$s\"")},
    {c_prefsValueSet, MESSAGE_RECORD("i", "Variable \"%1$s\" set to \"%2$s\"")},
    {c_prefsNoValue, MESSAGE_RECORD("i", "No value found for preference variable \"%1$s\"")},
    {c_prefsNoSection, MESSAGE_RECORD("i", "No value found for preference section \"%1$s\"")},
    {c_prefsDefaultDirs, MESSAGE_RECORD("i", "Default dirs (for files in search path): \"%1$s\"")},
    {c_prefsDefaultFiles, MESSAGE_RECORD("i", "Default files (for dirs in search path): \"%1$s\"")},
    {c_prefsPrefix, MESSAGE_RECORD("i", "File prefix (added in home directory): \".\"")},
    {c_prefsSuffixNote, MESSAGE_RECORD("i", "File suffix (added if not present): \"%1$s\"")},
    {c_prefsSeeHelp, MESSAGE_RECORD("i", "See the online help for %% substitution details")},
};

}  // namespace

const MessageTableC c_prefsMessages(c_messages);

ErrorT PrefsError(ErrorT code, ...) {
    va_list ap;
    va_start(ap, code);
    ErrorVA(code, c_prefsMessages.Record(code), ap);
    va_end(ap);
    return code;
}

bool IsSecretPrefName(const char* name) {
    if (name == nullptr) return false;
    for (const char* word : {"password", "key", "authentication", "db2users"}) {
        if (StrIStr(name, word) != nullptr) return true;
    }
    return false;
}

const char* ShownPrefValue(const char* name, const char* value) {
    return IsSecretPrefName(name) ? "********" : value;
}

void PrintErrorBuffer() {
    ErrBufI* buf = getErrBuf(2);
    if (buf == nullptr) return;
    ErrSevT worst = ERR_SEV_NONE;
    Sys8C text(buf->coalesce(worst));
    fputs(text, stdout);
    fflush(stdout);
}
