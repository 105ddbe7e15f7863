// The binary contracts: slot orders of the logger interfaces and the
// layouts of the records handed to logging modules.
#include <gtest/gtest.h>

#include <cstddef>

#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "loglib/log_LogManagerC.h"

namespace {

// Logging modules read this record at fixed offsets, so a field that is added, moved or resized
// has to stop the build here. The last field starts at 40 and the record ends at 48.
static_assert(offsetof(SxlLogHeaderDataT, m_TimeP) == 0 && offsetof(SxlLogHeaderDataT, m_LogLevel) == 8 &&
                  offsetof(SxlLogHeaderDataT, m_LogSubLevel) == 12 &&
                  offsetof(SxlLogHeaderDataT, m_Flags) == 16 && offsetof(SxlLogHeaderDataT, m_PID) == 24 &&
                  offsetof(SxlLogHeaderDataT, m_UserTime) == 32 &&
                  offsetof(SxlLogHeaderDataT, m_KernelTime) == 40 && sizeof(SxlLogHeaderDataT) == 48,
              "header fields in order");
// The size leaves room for a whole va_list after the 8-byte first field, not for a pointer to one:
// 32 bytes where va_list takes 24, as on x86-64 Linux.
static_assert(FIELD_OFFSET(SxlLogRawDataT, m_OriginalMsgP) == 0 && FIELD_OFFSET(SxlLogRawDataT, m_Paramaters) == 8 &&
                  sizeof(SxlLogRawDataT) == 8 + sizeof(va_list),
              "raw data fields in order");
static_assert(sizeof(SxlLogMsgSeverityE) == 4 && LOG_SEV_FATAL == 5, "32-bit severities");

// Log is overloaded, so a plain member pointer to it would be ambiguous; these types pick one
// overload each for SLOT_AS.
typedef JexResultT (log_LogManagerI::*SetFormT)(int, int, SxlLogMsgCatSetNum, SxlLogMsgCatMsgNum,
                                                const char*, ...);
typedef JexResultT (log_LogManagerI::*CodeFormT)(int, int, ErrorT, const char*, ...);
typedef JexResultT (JexSXLoggerI::*TextFormT)(JexStringT);

TEST(LogInterfaceTest, SlotsFollowTheContract) {
    // The order of the rows is the contract. Counting from 0, the text form of Log sits in slot 3,
    // the set and message form in slot 5 and the error code form in slot 8, so a new virtual
    // method may only follow the last one.
    const testsupport::SlotT slots[] = {
        SLOT(log_LogManagerI, QueryInterface),
        SLOT(log_LogManagerI, AddRef),
        SLOT(log_LogManagerI, Release),
        SLOT_AS(JexSXLoggerI, Log, TextFormT),
        SLOT(log_LogManagerI, GetTextForResult),
        SLOT_AS(log_LogManagerI, Log, SetFormT),
        SLOT(log_LogManagerI, LogVA),
        SLOT(log_LogManagerI, SuppressLogging),
        SLOT_AS(log_LogManagerI, Log, CodeFormT),
    };
    testsupport::expectSlots(slots);
}

TEST(LogInterfaceTest, IdentifiersAndResults) {
    // The identifiers are spelled out again so that an edit to the library's constants fails here.
    const JEXGUID manager = {0x5A1DF1F1, 0x97D0, 0x11D3, {0x9C, 0x09, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};
    const JEXGUID logger = {0xA76EA971, 0x97F9, 0x11D3, {0x9C, 0x0A, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};
    EXPECT_TRUE(IID_LogManager == manager);
    EXPECT_TRUE(IID_JexSXLoggerI == logger);
    // Widened without its sign, 0x80000001 would become 2147483649 and a check for a negative
    // result would miss the failure.
    EXPECT_LT(toJexResult(0x80000001u), 0) << "results are sign-extended";
}

}  // namespace
