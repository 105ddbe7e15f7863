// One log message on its way to the loggers: made, formatted once and
// destroyed by the log manager for each log call.
#pragma once

#include <cstdarg>
#include <ctime>

#include "common/comlib/JexStringC.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/ArgListC.h"
#include "loglib/SxlLogModule.h"

class log_LogManagerC;

class log_LogEntryC {
  public:
    // Copies p_Text (the default record) and p_Args (va_copy; the caller's
    // list must stay valid while the entry lives). Flags, level and
    // sub-level go into the header; its time stays null until Format.
    log_LogEntryC(log_LogManagerC* p_Manager, int p_Level, int p_SubLevel, SxlLogFlagsT p_Flags,
                  SxlLogMsgCatSetNum p_Set, SxlLogMsgCatMsgNum p_Msg, const char* p_Text,
                  va_list p_Args);
    virtual ~log_LogEntryC();
    log_LogEntryC(const log_LogEntryC&) = delete;
    log_LogEntryC& operator=(const log_LogEntryC&) = delete;

    // Looks the text up in the manager's catalogue, formats it with the
    // arguments typed by the default record (a catalogue changes words,
    // never what is read from the argument list), and fills the header.
    // True when the local time could be had.
    virtual BooleanT Format();

    // The text Format formats for code p_Code: the catalogue's record of the
    // manager (null: none), else the default record p_Record's; p_Sev gets
    // its severity.
    static StringC CatalogText(log_LogManagerC* p_Manager, ErrorT p_Code, const char* p_Record,
                               ErrSevT& p_Sev);

    SxlLogMsgCatSetNum GetSetNum() const { return m_SetNum; }
    SxlLogMsgCatMsgNum GetMsgNum() const { return m_MsgNum; }
    const JexStringC& GetFormattedMessage() const { return m_FormattedMsg; }
    SxlLogHeaderDataT* GetHeaderData() const { return m_HeaderP; }
    SxlLogRawDataT* GetRawData() const { return m_RawP; }
    int GetLoggingLevel() const { return m_LoggingLevel; }
    int GetLoggingSubLevel() const { return m_LoggingSublevel; }
    SxlLogMsgSeverityE GetSeverity() const { return m_Severity; }
    log_LogManagerC* GetLogManager() const { return m_LogManagerP; }

  private:
    void FillHeader();

    log_LogManagerC* m_LogManagerP;
    SxlLogMsgSeverityE m_Severity;
    SxlLogMsgCatSetNum m_SetNum;
    SxlLogMsgCatMsgNum m_MsgNum;
    JexStringC m_FormattedMsg;
    SxlLogHeaderDataT* m_HeaderP;
    SxlLogRawDataT* m_RawP;
    int m_LoggingLevel;
    int m_LoggingSublevel;
    char* m_DefaultRecordP;  // the caller's default record, copied
    struct tm m_Time;        // what the header's time points at
};
