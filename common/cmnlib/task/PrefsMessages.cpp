#include "common/cmnlib/task/PrefsMessages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "common/cmnlib/StrCase.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "common/string/api/Sys8C.h"

namespace {

struct PrefsMessageT {
    ErrorT m_code;
    const char* m_text;  // 0x01, style, 0x01, severity, 0x01, problem
};

const PrefsMessageT c_messages[] = {
    {c_prefsEnumRange,
     "\001\001e\001Attempt to set preference enum \"%1$s\" in section \"%2$s\" of file \"%3$s\" "
     "to value %4$d not in enum range 0 .. %5$hd"},
    {c_prefsMaskBits,
     "\001\001e\001More mask bits than tags in preference mask %1$s in section %2$s of file %3$s"},
    {c_prefsTitle, "\001\001i\001Preferences Diagnostics\n======================="},
    {c_prefsSearchPath, "\001\001i\001Using search path: \"%1$s\""},
    {c_prefsDefaultPath, "\001\001i\001Using default search path: \"%1$s\""},
    {c_prefsNotFound, "\001\001i\001File \"%1$s\" not found, continuing search"},
    {c_prefsIgnored, "\001\001i\001File \"%1$s\" ignored (search already stopped)"},
    {c_prefsFound, "\001\001i\001File \"%1$s\" found, continuing search"},
    {c_prefsVariable, "\001\001i\001%1$s%2$s = %3$s"},
    {c_prefsStopped, "\001\001i\001Search stopped in \"%1$s\""},
    {c_prefsNoExpand, "\001\001e\001Cannot expand variable \"%%%1$s\", ignoring \"%2$s\""},
    {c_prefsEnd, "\001\001i\001End of search."},
    {c_prefsLoadFailed, "\001\001e\001Unknown error occured while opening \"%1$s\""},
    {c_prefsCannotSet, "\001\001e\001Cannot set key \"%1$s\" of section \"%2$s\""},
    {c_prefsValueFound, "\001\001i\001Value \"%1$s\" for variable \"%2$s\" found in \"%3$s\""},
    {c_prefsValueSet, "\001\001i\001Variable \"%1$s\" set to \"%2$s\""},
    {c_prefsNoValue, "\001\001i\001No value found for preference variable \"%1$s\""},
    {c_prefsNoSection, "\001\001i\001No value found for preference section \"%1$s\""},
    {c_prefsDefaultDirs, "\001\001i\001Default dirs (for files in search path): \"%1$s\""},
    {c_prefsDefaultFiles, "\001\001i\001Default files (for dirs in search path): \"%1$s\""},
    {c_prefsPrefix, "\001\001i\001File prefix (added in home directory): \".\""},
    {c_prefsSuffixNote, "\001\001i\001File suffix (added if not present): \"%1$s\""},
    {c_prefsSeeHelp, "\001\001i\001See the online help for %% substitution details"},
};

}  // namespace

const char* PrefsText(ErrorT code) {
    for (const PrefsMessageT& m : c_messages) {
        if (m.m_code == code) return m.m_text;
    }
    return nullptr;
}

ErrorT PrefsError(ErrorT code, ...) {
    va_list ap;
    va_start(ap, code);
    ErrorVA(code, PrefsText(code), ap);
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
