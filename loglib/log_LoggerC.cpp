/*
 * Supplies the logger base's out-of-line defaults; the level specification passes through
 * unchanged.
 */
#include "loglib/log_LoggerC.h"

log_LoggerC::~log_LoggerC() {}

JexStringC log_LoggerC::GetPreferedLogLevel(const JexStringC& p_Configured) {
    return p_Configured;
}
