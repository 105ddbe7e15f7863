// Result codes of the ISO 8601 date and time classes and the one way they
// are raised.
#pragma once

#include <cstdint>

#include "common/comlib/JexTypes.h"
#include "common/error/api/MessageTableC.h"
#include "common/string/api/ArgListC.h"

constexpr uint32_t c_errIsoTimeToString = 0xE0D70064u;
constexpr uint32_t c_errIsoTimeLength = 0xE0D70065u;
constexpr uint32_t c_errIsoTimeNotNumeric = 0xE0D70066u;
constexpr uint32_t c_errIsoTimeZone = 0xE0D70067u;
constexpr uint32_t c_errIsoTimeInvalid = 0xE0D70068u;
constexpr uint32_t c_errIsoDateTimeNumeric = 0xE0D7006Au;
constexpr uint32_t c_errIsoDateToString = 0xE0D700C8u;
constexpr uint32_t c_errIsoDateLength = 0xE0D700C9u;
constexpr uint32_t c_errIsoDateNotNumeric = 0xE0D700CAu;
constexpr uint32_t c_errIsoDateInvalid = 0xE0D700CBu;
constexpr uint32_t c_errIsoDateNumeric = 0xE0D700CCu;
constexpr uint32_t c_errIsoNoTimeSeparator = 0xE0D7012Cu;

// The default records of the codes above.
extern const MessageTableC c_isoMessages;

// Records code (one of the above) with its default text and arguments in the
// calling thread's error buffer; returns it as a JexResultT.
JexResultT IsoError(uint32_t code, const ArgListC& args);
