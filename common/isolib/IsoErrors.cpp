#include "common/isolib/IsoErrors.h"

#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"

namespace {

struct IsoMessageT {
    uint32_t m_code;
    const char* m_record;  // style, severity, problem, separated by 0x01
};

const IsoMessageT c_messages[] = {
    {c_errIsoTimeToString, "\x01\x01" "e\x01" "Cannot convert invalid time %02d:%02d:%2d to string"},
    {c_errIsoTimeLength,
     "\x01\x01" "e\x01"
     "Time '%S' is formatted incorrectly, %d characters but must be 6, 7 or 11 characters"},
    {c_errIsoTimeNotNumeric,
     "\x01\x01" "e\x01" "Time '%S' formatted incorrectly, not numeric at character %d"},
    {c_errIsoTimeZone, "\x01\x01" "e\x01" "Time '%S' formatted incorrectly, timezone is invalid"},
    {c_errIsoTimeInvalid, "\x01\x01" "e\x01" "Time '%S' is not valid."},
    {c_errIsoDateTimeNumeric,
     "\x01\x01" "e\x01"
     "Invalid date/time %04d/%02d/%02d %02d:%02d:%02d converted from numeric source"},
    {c_errIsoDateToString, "\x01\x01" "e\x01" "Cannot convert invalid date %04d/%02d/%02d to string"},
    {c_errIsoDateLength,
     "\x01\x01" "e\x01" "Date '%S' is formatted incorrectly, %d characters but must be 8 characters"},
    {c_errIsoDateNotNumeric,
     "\x01\x01" "e\x01" "Date '%S' formatted incorrectly, not numeric at character %d"},
    {c_errIsoDateInvalid, "\x01\x01" "e\x01" "Date '%S' is not valid."},
    {c_errIsoDateNumeric,
     "\x01\x01" "e\x01" "Invalid date %04d/%02d/%02d converted from numeric source"},
    {c_errIsoNoTimeSeparator,
     "\x01\x01" "e\x01"
     "Date-Time string '%S' formatted incorrectly, missing time separator character"},
};

}  // namespace

JexResultT IsoError(uint32_t code, const ArgListC& args) {
    for (const IsoMessageT& m : c_messages) {
        if (m.m_code == code) {
            return toJexResult(static_cast<uint32_t>(Error(code, m.m_record, args)));
        }
    }
    CMN_ASSERT_MSG(false, "IsoError: code without a message");
    return toJexResult(code);
}
