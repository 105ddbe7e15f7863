// The base of every logger the log manager drives.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/string/api/BasicTypes.h"

class log_LogEntryC;

class log_LoggerC {
  public:
    log_LoggerC() {}
    explicit log_LoggerC(const JexStringC& p_Name) : m_Name(p_Name) {}
    virtual ~log_LoggerC();
    log_LoggerC(const log_LoggerC&) = delete;
    log_LoggerC& operator=(const log_LoggerC&) = delete;

    // Writes one entry that the logger's level filter accepted.
    virtual void Log(log_LogEntryC* p_Entry) = 0;
    virtual BooleanT IsValid() const = 0;
    // The level specification this logger wants; the configured one here.
    virtual JexStringC GetPreferedLogLevel(const JexStringC& p_Configured);

    const JexStringC& GetName() const { return m_Name; }

  private:
    JexStringC m_Name;
};
