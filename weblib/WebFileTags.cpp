/*
 * Splits the text after a header's name into a value and tags by moving one position, str_p,
 * forward and writing NULs over delimiters. A caller takes the value first with ReadValue, then
 * calls ReadTag until it returns null; ReadTag itself uses ReadValue for what follows '='. The
 * returned pointers lie in the text, so it must be writable and outlive them.
 */
#include "weblib/WebFileTags.h"

#include <cstring>

#include "common/cmnlib/StrEscape.h"
#include "common/string/api/StringC.h"
#include "weblib/WebErrors.h"
#include "weblib/WebText.h"

void WebFileTags::SkipBlanks() {
    while (*str_p != '\0' && webtext::IsBlank(*str_p)) ++str_p;
}

char* WebFileTags::ReadQuoted() {
    char* start = ++str_p;
    char* p = start;
    while (*p != '\0' && *p != '"') {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // field; the test of p[1] keeps p from stepping past the final NUL.
        if (*p == '\\' && p[1] != '\0') ++p;
        ++p;
    }
    if (*p == '"') {
        *p = '\0';
        str_p = p + 1;
    } else {
        str_p = p;
    }
    StrCExp(start);
    return start;
}

char* WebFileTags::ReadValue() {
    SkipBlanks();
    if (*str_p == '\0') return nullptr;
    char* value;
    if (*str_p == '"') {
        value = ReadQuoted();
        // Anything between the closing quote and the next ';' is dropped.
        char* semi = strchr(str_p, ';');
        str_p = semi != nullptr ? semi + 1 : str_p + strlen(str_p);
        return value;
    }
    value = str_p;
    char* semi = strchr(str_p, ';');
    char* end = semi != nullptr ? semi : str_p + strlen(str_p);
    str_p = semi != nullptr ? semi + 1 : end;
    while (end > value && webtext::IsBlank(end[-1])) --end;
    *end = '\0';
    return value;
}

char* WebFileTags::ReadTag(char*& p_sValue) {
    for (;;) {
        p_sValue = nullptr;
        SkipBlanks();
        if (*str_p == '\0') return nullptr;
        char* name;
        char delim;
        if (*str_p == '"') {
            name = ReadQuoted();
            delim = *str_p;
            if (delim != '\0') ++str_p;
        } else {
            name = str_p;
            while (*str_p != '\0' && !webtext::IsBlank(*str_p) && *str_p != '=' && *str_p != ';')
                ++str_p;
            delim = *str_p;
            if (delim != '\0') *str_p++ = '\0';
        }
        // Blanks may precede the delimiter: in "a = 1" the name is cut at the blank and delim then
        // becomes '='.
        if (webtext::IsBlank(delim)) {
            SkipBlanks();
            delim = *str_p;
            if (delim != '\0') ++str_p;
        }
        if (delim == '=') {
            p_sValue = ReadValue();
            return name;
        }
        if (delim == ';' || delim == '\0') return name;
        const StringC shown(name, StringC::CC_SYS8);
        WebReport(c_errWebCannotParseTag, &shown);
        char* semi = strchr(str_p, ';');
        str_p = semi != nullptr ? semi + 1 : str_p + strlen(str_p);
    }
}
