// The messages of the hardware step, logged through the log manager.
#pragma once

#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/error/api/MessageTableC.h"

// "WARNING: Registry key '%1$s' could not be opened" (key path)
constexpr ErrorT c_msgHWKeyMissing = 0xE0BD0048;
// "Loaded %1$s provider for %2$s class" (provider, class)
constexpr ErrorT c_msgHWProviderLoaded = 0xE0BD012C;
// "Failed to load %1$s provider for %2$s class: error %3$#lx"
constexpr ErrorT c_msgHWProviderFailed = 0xE0BD012D;
// "WARNING: The %1$s provider of the %2$s class failed: error %3$#lx"
constexpr ErrorT c_msgHWClassFailed = 0xE0BD0140;
// "WARNING: The %1$s class is not in the inventory: %2$s" (class, why),
// on the terminal too: a tool missing or a child that could not start
constexpr ErrorT c_msgHWClassLeftOut = 0xE0BD015A;
// "WARNING: The %1$s class is in the inventory without its default
// gateways: %2$s" (class, why)
constexpr ErrorT c_msgHWGatewaysLeftOut = 0xE0BD015B;
// "WARNING: The %1$s class is in the inventory without its tool's
// findings: %2$s" (class, why): a class that keeps an element of its own
// (the enclosure's unknown chassis type) when its tool cannot run
constexpr ErrorT c_msgHWClassKeptBare = 0xE0BD015C;

// The default records of the codes above, and the one of any other code
// (the first text alone).
extern const MessageTableC c_trkHardwareMessages;
extern const char c_trkHardwareOtherRecord[];

// Logs code with its text at level 'G', sub-level 0; the texts are 8-bit
// (system encoding), the result code comes last where the text has one.
void TrkHardwareLog(ErrorT code, const char* text1, const char* text2 = nullptr,
                    unsigned long result = 0);
// TrkHardwareLog of code (a class and why), and the same line on the
// terminal.
void TrkHardwareLeftOut(ErrorT code, const char* p_Class, const std::string& p_Why);
