/*
 * Finds the record of a message code in one table and writes it through the log manager; a second
 * function repeats the line on the terminal from the same record, so both places show the same
 * wording.
 */
#include "tracker/trklib/TrkHardwareMessages.h"

#include "loglib/log_LogManagerC.h"
#include "tracker/trklib/TrkTerminalLine.h"

namespace {

const MessageT c_messages[] = {
    {c_msgHWKeyMissing, MESSAGE_RECORD("w", "WARNING: Registry key '%1$s' could not be opened")},
    {c_msgHWProviderLoaded, MESSAGE_RECORD("i", "Loaded %1$s provider for %2$s class")},
    {c_msgHWProviderFailed,
     MESSAGE_RECORD("i", "Failed to load %1$s provider for %2$s class: error %3$#lx")},
    {c_msgHWClassFailed,
     MESSAGE_RECORD("w", "WARNING: The %1$s provider of the %2$s class failed: error %3$#lx")},
    {c_msgHWClassLeftOut, MESSAGE_RECORD("w", "WARNING: The %1$s class is not in the inventory: %2$s")},
    {c_msgHWGatewaysLeftOut,
     MESSAGE_RECORD("w", "WARNING: The %1$s class is in the inventory without its default gateways: %2$s")},
    {c_msgHWClassKeptBare,
     MESSAGE_RECORD("w", "WARNING: The %1$s class is in the inventory without its tool's findings: %2$s")},
};

}  // namespace

const MessageTableC c_trkHardwareMessages(c_messages);
const char c_trkHardwareOtherRecord[] = MESSAGE_RECORD("i", "%1$s");

// A code without a record is logged with the fallback, which shows the first text alone. A null
// second text becomes an empty one because records print it as a string, and the result is passed
// last whether or not the record has a place for it.
void TrkHardwareLog(ErrorT code, const char* text1, const char* text2, unsigned long result) {
    const char* record = c_trkHardwareMessages.Record(code);
    (void)log_LogManagerC::Instance().Log('G', 0, code,
                                          record != nullptr ? record : c_trkHardwareOtherRecord,
                                          text1, text2 != nullptr ? text2 : "", result);
}

void TrkHardwareLeftOut(ErrorT code, const char* p_Class, const std::string& p_Why) {
    TrkHardwareLog(code, p_Class, p_Why.c_str());
    const char* record = c_trkHardwareMessages.Record(code);
    // The fallback record is not used here: a code outside the table reaches the log but not the
    // terminal.
    if (record != nullptr) TrkTerminalLine(record, std::string(p_Class), p_Why);
}
