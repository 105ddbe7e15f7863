#include "weblib/WebErrors.h"

#include <cstdarg>

#include "weblib/WebMessages.h"

namespace {

const MessageT c_messages[] = {
    {c_errWebNoVersionLib, MESSAGE_RECORD("e", "Cannot load versioning library \"%1$s\":\n%2$s")},
    {c_errWebNoVersionSymbol,
     MESSAGE_RECORD("e", "Cannot find symbol \"%1$s\" in \"%2$s\":\n%3$s")},
    {c_errWebNoName, MESSAGE_RECORD("e", "An item in the implementation package has no name")},
    {c_errWebBadVersionChar,
     MESSAGE_RECORD("w", "Invalid character '%1$c' in %2$s version of file \"%3$s\"")},
    {c_errWebCannotRead, MESSAGE_RECORD("w", "Cannot read %1$s of item \"%2$s\"")},
    {c_errWebCannotParseTag, MESSAGE_RECORD("w", "Cannot parse tag \"%S\"")},
    {c_errWebInvalidClause, MESSAGE_RECORD("e", "Invalid %1$s clause")},
    {c_errWebUnexpectedDirective, MESSAGE_RECORD("e", "Unexpected %1$s conditional directive")},
    {c_errWebBadExpression, MESSAGE_RECORD("e", "Incorrectly formed conditional expression")},
    {c_msgWebCompareVersion, MESSAGE_RECORD("i", "Compare version %2$s (%1$s) to %4$s (%3$s)")},
    {c_msgWebVersionNewer, MESSAGE_RECORD("i", "  Version %1$s is NEWER than %2$s")},
    {c_msgWebVersionOlder, MESSAGE_RECORD("i", "  Version %1$s is OLDER than %2$s")},
    {c_msgWebVersionSame, MESSAGE_RECORD("i", "  Versions are the SAME")},
    {c_msgWebVersionCompatible, MESSAGE_RECORD("i", "  Versions are COMPATIBLE")},
    {c_msgWebVersionDifferent, MESSAGE_RECORD("i", "  Versions are DIFFERENT")},
    {c_msgWebVersionNoCompare, MESSAGE_RECORD("w", "  Versions COULD NOT be compared")},
};

thread_local int t_nMuted = 0;

}  // namespace

WebMuteReportsC::WebMuteReportsC() { ++t_nMuted; }

WebMuteReportsC::~WebMuteReportsC() { --t_nMuted; }

const MessageTableC c_webMessages(c_messages);

void WebReport(uint32_t p_nCode, ...) {
    const char* record = c_webMessages.Record(p_nCode);
    if (record == nullptr || t_nMuted > 0) return;
    va_list args;
    va_start(args, p_nCode);
    ShowCatalogErrorVA(static_cast<long>(p_nCode), record, args);
    va_end(args);
}
