// Codes and default text records of the preference loading and checks. A
// record is "\001" style "\001" severity "\001" text.
#pragma once

#include "common/error/api/ErrorTypes.h"

namespace trkmsg {

constexpr ErrorT c_Stars = 0xE0BD0001;
constexpr ErrorT c_ProgramArguments = 0xE0BD0009;
constexpr ErrorT c_PreferencesLoaded = 0xE0BD000C;
constexpr ErrorT c_LogBadOption = 0xE0BD0022;
constexpr ErrorT c_BadOption = 0xE0BD0109;

constexpr ErrorT c_BadIncludeMD5 = 0xE0BD010A;
constexpr ErrorT c_LogBadIncludeMD5 = 0xE0BD0023;
constexpr ErrorT c_BadExcludeMD5 = 0xE0BD010B;
constexpr ErrorT c_LogBadExcludeMD5 = 0xE0BD0024;
constexpr ErrorT c_BadBoolean = 0xE0BD010C;
constexpr ErrorT c_LogBadBoolean = 0xE0BD0025;
constexpr ErrorT c_BadInteractionLevel = 0xE0BD010D;
constexpr ErrorT c_LogBadInteractionLevel = 0xE0BD0026;
constexpr ErrorT c_BadInventoryType = 0xE0BD010E;
constexpr ErrorT c_LogBadInventoryType = 0xE0BD0029;
constexpr ErrorT c_LogProgressDepth = 0xE0BD0028;

extern const char c_textStars[];
extern const char c_textProgramArguments[];
extern const char c_textPreferencesLoaded[];
extern const char c_textLogBadOption[];
extern const char c_textBadOption[];
extern const char c_textBadIncludeMD5[];
extern const char c_textLogBadIncludeMD5[];
extern const char c_textBadExcludeMD5[];
extern const char c_textLogBadExcludeMD5[];
extern const char c_textBadBoolean[];
extern const char c_textLogBadBoolean[];
extern const char c_textBadInteractionLevel[];
extern const char c_textLogBadInteractionLevel[];
extern const char c_textBadInventoryType[];
extern const char c_textLogBadInventoryType[];
extern const char c_textLogProgressDepth[];

}  // namespace trkmsg
