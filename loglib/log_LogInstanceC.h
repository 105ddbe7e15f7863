// A logger with its level filter.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/string/api/BasicTypes.h"

class TraceC;
class log_LogEntryC;
class log_LoggerC;

class log_LogInstanceC {
  public:
    // Takes ownership of p_Logger (null is a broken invariant) and fills the
    // filter from the logger's preferred form of p_LevelSpec.
    log_LogInstanceC(log_LoggerC* p_Logger, const JexStringC& p_LevelSpec);
    virtual ~log_LogInstanceC();
    log_LogInstanceC(const log_LogInstanceC&) = delete;
    log_LogInstanceC& operator=(const log_LogInstanceC&) = delete;

    // Whether the filter passes the entry's level and sub-level.
    BooleanT Accept(log_LogEntryC* p_Entry) const;
    void Log(log_LogEntryC* p_Entry);
    const JexStringC& GetName() const;
    BooleanT IsValid() const;

  private:
    log_LoggerC* m_LoggerP;
    TraceC* m_TraceP;
    const JexStringC m_EmptyName;
};
