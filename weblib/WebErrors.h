// The codes and default message records of the contents index classes.
#pragma once

#include <cstdint>

#include "common/error/api/MessageTableC.h"

const uint32_t c_errWebNoVersionLib = 0xE05B0001u;
const uint32_t c_errWebNoVersionSymbol = 0xE05B0002u;
const uint32_t c_errWebNoName = 0xE05B0009u;
const uint32_t c_errWebBadVersionChar = 0xE05B000Au;
const uint32_t c_errWebCannotRead = 0xE05B000Bu;
const uint32_t c_errWebCannotParseTag = 0xE05B000Cu;
const uint32_t c_errWebInvalidClause = 0xE05B0069u;
const uint32_t c_errWebUnexpectedDirective = 0xE05B006Au;
const uint32_t c_errWebBadExpression = 0xE05B0096u;

const uint32_t c_msgWebCompareVersion = 0xE0020064u;
const uint32_t c_msgWebVersionNewer = 0xE0020065u;
const uint32_t c_msgWebVersionOlder = 0xE0020066u;
const uint32_t c_msgWebVersionSame = 0xE0020067u;
const uint32_t c_msgWebVersionCompatible = 0xE0020068u;
const uint32_t c_msgWebVersionDifferent = 0xE0020069u;
const uint32_t c_msgWebVersionNoCompare = 0xE002006Au;

// The default records of the codes above.
extern const MessageTableC c_webMessages;
// ShowCatalogError with the code's default record.
void WebReport(uint32_t p_nCode, ...);

// While one lives, WebReport reports nothing: for a line parsed once only to
// learn its kind before it is parsed for real.
class WebMuteReportsC {
public:
    WebMuteReportsC();
    ~WebMuteReportsC();
    WebMuteReportsC(const WebMuteReportsC&) = delete;
    WebMuteReportsC& operator=(const WebMuteReportsC&) = delete;
};
