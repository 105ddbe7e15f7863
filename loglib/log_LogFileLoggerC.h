// The built-in logger: one text line per accepted entry, appended to the
// file named by LogFile, which is moved aside to LogFileOld when it is
// larger than LogFileSize at the moment it is opened.
#pragma once

#include <cstdarg>
#include <string>

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"
#include "common/string/api/StringC.h"
#include "loglib/log_LoggerC.h"

class StreamWriterC;
class log_LogManagerC;

class log_LogFileLoggerC : public log_LoggerC {
  public:
    static const char m_sDefaultName[];       // "default"
    static const char m_sInvalidFileChars[];  // "*?<>|"

    // Reads LogFile and opens it; IsValid tells whether that worked.
    log_LogFileLoggerC();
    ~log_LogFileLoggerC() override;

    void Log(log_LogEntryC* p_Entry) override;
    BooleanT IsValid() const override { return m_LogFileP != nullptr; }

    static StringC GetDefaultLoggerName();
    // The errno of the first line this process could not write to its log
    // (said once on the standard output), 0 while every line was written.
    static int WriteFailure();
    // The errno of a log file refused because of what lies at its name or on
    // its way (another user's folder or file, a file others may write; said
    // on the standard output), 0 while none was.
    static int OpenRefusal();

  private:
    void RetrieveLogFileName();
    void OpenLog();
    void CloseLog();
    // Moves an oversized log aside to p_Old by a rename, or removes it when
    // it cannot be moved there; nothing is copied.
    void RollOver(const StringC& p_Old);
    // The catalogue message p_Code formatted as log entries are, with its
    // arguments typed by the default record p_Text.
    static StringC GetMsgCatString(log_LogManagerC* p_Manager, ErrorT p_Code, const char* p_Text,
                                   ...);

    // The time layout of the manager's catalogue: it takes no arguments, so
    // it is formed once per catalogue.
    const std::string& TimeFormat(log_LogManagerC* p_Manager);
    // The line layout of the manager's catalogue, looked up once per
    // catalogue; each line formats it with its own arguments.
    const StringC& LineFormat(log_LogManagerC* p_Manager);

    FileNameC m_LogFileName;
    StreamWriterC* m_LogFileP;
    std::string m_sTimeFormat;
    const void* m_poTimeFormatCatalog = nullptr;
    bool m_bTimeFormatKnown = false;
    StringC m_LineFormat;
    const void* m_poLineFormatCatalog = nullptr;
    bool m_bLineFormatKnown = false;
};
