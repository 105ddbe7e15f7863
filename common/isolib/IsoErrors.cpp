#include "common/isolib/IsoErrors.h"

#include "common/cmnlib/assert.h"
#include "common/error/api/Error.h"

namespace {

const MessageT c_messages[] = {
    {c_errIsoTimeToString, MESSAGE_RECORD("e", "Cannot convert invalid time %02d:%02d:%2d to string")},
    {c_errIsoTimeLength,
     MESSAGE_RECORD("e",
     "Time '%S' is formatted incorrectly, %d characters but must be 6, 7 or 11 characters")},
    {c_errIsoTimeNotNumeric,
     MESSAGE_RECORD("e", "Time '%S' formatted incorrectly, not numeric at character %d")},
    {c_errIsoTimeZone, MESSAGE_RECORD("e", "Time '%S' formatted incorrectly, timezone is invalid")},
    {c_errIsoTimeInvalid, MESSAGE_RECORD("e", "Time '%S' is not valid.")},
    {c_errIsoDateTimeNumeric,
     MESSAGE_RECORD("e",
     "Invalid date/time %04d/%02d/%02d %02d:%02d:%02d converted from numeric source")},
    {c_errIsoDateToString, MESSAGE_RECORD("e", "Cannot convert invalid date %04d/%02d/%02d to string")},
    {c_errIsoDateLength,
     MESSAGE_RECORD("e", "Date '%S' is formatted incorrectly, %d characters but must be 8 characters")},
    {c_errIsoDateNotNumeric,
     MESSAGE_RECORD("e", "Date '%S' formatted incorrectly, not numeric at character %d")},
    {c_errIsoDateInvalid, MESSAGE_RECORD("e", "Date '%S' is not valid.")},
    {c_errIsoDateNumeric,
     MESSAGE_RECORD("e", "Invalid date %04d/%02d/%02d converted from numeric source")},
    {c_errIsoNoTimeSeparator,
     MESSAGE_RECORD("e",
     "Date-Time string '%S' formatted incorrectly, missing time separator character")},
};

}  // namespace

const MessageTableC c_isoMessages(c_messages);

JexResultT IsoError(uint32_t code, const ArgListC& args) {
    const char* record = c_isoMessages.Record(code);
    if (record == nullptr) {
        CMN_ASSERT_MSG(false, "IsoError: code without a message");
        return toJexResult(code);
    }
    return toJexResult(static_cast<uint32_t>(Error(code, record, args)));
}
