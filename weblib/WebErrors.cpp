#include "weblib/WebErrors.h"

#include <cstdarg>

#include "weblib/WebMessages.h"

namespace {

struct WebMessageT {
    uint32_t m_code;
    const char* m_record;  // leading 0x01, style, severity, problem text
};

const WebMessageT c_messages[] = {
    {c_errWebNoVersionLib, "\x01\x01" "e\x01" "Cannot load versioning library \"%1$s\":\n%2$s"},
    {c_errWebNoVersionSymbol,
     "\x01\x01" "e\x01" "Cannot find symbol \"%1$s\" in \"%2$s\":\n%3$s"},
    {c_errWebNoName, "\x01\x01" "e\x01" "An item in the implementation package has no name"},
    {c_errWebBadVersionChar,
     "\x01\x01" "w\x01" "Invalid character '%1$c' in %2$s version of file \"%3$s\""},
    {c_errWebCannotRead, "\x01\x01" "w\x01" "Cannot read %1$s of item \"%2$s\""},
    {c_errWebCannotParseTag, "\x01\x01" "w\x01" "Cannot parse tag \"%S\""},
    {c_errWebInvalidClause, "\x01\x01" "e\x01" "Invalid %1$s clause"},
    {c_errWebUnexpectedDirective, "\x01\x01" "e\x01" "Unexpected %1$s conditional directive"},
    {c_errWebBadExpression, "\x01\x01" "e\x01" "Incorrectly formed conditional expression"},
    {c_msgWebCompareVersion, "\x01\x01" "i\x01" "Compare version %2$s (%1$s) to %4$s (%3$s)"},
    {c_msgWebVersionNewer, "\x01\x01" "i\x01" "  Version %1$s is NEWER than %2$s"},
    {c_msgWebVersionOlder, "\x01\x01" "i\x01" "  Version %1$s is OLDER than %2$s"},
    {c_msgWebVersionSame, "\x01\x01" "i\x01" "  Versions are the SAME"},
    {c_msgWebVersionCompatible, "\x01\x01" "i\x01" "  Versions are COMPATIBLE"},
    {c_msgWebVersionDifferent, "\x01\x01" "i\x01" "  Versions are DIFFERENT"},
    {c_msgWebVersionNoCompare, "\x01\x01" "w\x01" "  Versions COULD NOT be compared"},
};

thread_local int t_nMuted = 0;

}  // namespace

WebMuteReportsC::WebMuteReportsC() { ++t_nMuted; }

WebMuteReportsC::~WebMuteReportsC() { --t_nMuted; }

const char* WebMessage(uint32_t p_nCode) {
    for (const WebMessageT& m : c_messages) {
        if (m.m_code == p_nCode) return m.m_record;
    }
    return nullptr;
}

void WebReport(uint32_t p_nCode, ...) {
    const char* record = WebMessage(p_nCode);
    if (record == nullptr || t_nMuted > 0) return;
    va_list args;
    va_start(args, p_nCode);
    ShowCatalogErrorVA(static_cast<long>(p_nCode), record, args);
    va_end(args);
}
