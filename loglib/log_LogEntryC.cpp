#include "loglib/log_LogEntryC.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/error/api/ErrCatalogI.h"
#include "common/error/impl/ErrCatalogC.h"
#include "common/string/api/StringControls.h"
#include "common/string/api/Sys8C.h"
#include "loglib/log_LogManagerC.h"

namespace {

char* copyText(const char* p_Text) {
    const char* text = p_Text != nullptr ? p_Text : "";
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

U64BitT milliseconds(const struct timeval& p_Time) {
    return static_cast<U64BitT>(p_Time.tv_sec) * 1000u + static_cast<U64BitT>(p_Time.tv_usec) / 1000u;
}

}  // namespace

log_LogEntryC::log_LogEntryC(log_LogManagerC* p_Manager, int p_Level, int p_SubLevel,
                             SxlLogFlagsT p_Flags, SxlLogMsgCatSetNum p_Set,
                             SxlLogMsgCatMsgNum p_Msg, const char* p_Text, va_list p_Args)
    : m_LogManagerP(p_Manager),
      m_Severity(LOG_SEV_NONE),
      m_SetNum(p_Set),
      m_MsgNum(p_Msg),
      m_HeaderP(new SxlLogHeaderDataT()),
      m_RawP(new SxlLogRawDataT()),
      m_LoggingLevel(p_Level),
      m_LoggingSublevel(p_SubLevel),
      m_DefaultRecordP(copyText(p_Text)),
      m_Time() {
    m_HeaderP->m_TimeP = nullptr;
    m_HeaderP->m_LogLevel = p_Level;
    m_HeaderP->m_LogSubLevel = p_SubLevel;
    m_HeaderP->m_Flags = p_Flags;
    m_RawP->m_OriginalMsgP = copyText(p_Text);
    va_copy(m_RawP->m_Paramaters, p_Args);
}

log_LogEntryC::~log_LogEntryC() {
    va_end(m_RawP->m_Paramaters);
    delete[] m_RawP->m_OriginalMsgP;
    delete m_RawP;
    delete m_HeaderP;
    delete[] m_DefaultRecordP;
}

StringC log_LogEntryC::CatalogText(log_LogManagerC* p_Manager, ErrorT p_Code,
                                   const char* p_Record, ErrSevT& p_Sev) {
    ErrCatalogI* catalog = p_Manager != nullptr ? p_Manager->GetCatalog() : nullptr;
    if (catalog != nullptr) {
        return catalog->getMessage(p_Sev, p_Code, p_Record, nullptr);
    }
    char* copy = copyText(p_Record);
    StringC text = ErrCatalogC::selectStyle(copy, p_Sev, nullptr);
    delete[] copy;
    return text;
}

BooleanT log_LogEntryC::Format() {
    CMN_ASSERT(m_LogManagerP != nullptr && m_HeaderP != nullptr && m_RawP != nullptr);
    const ErrorT code = static_cast<ErrorT>(0xE0000000u | ((m_SetNum & 0xFFFu) << 16) | (m_MsgNum & 0xFFFFu));
    ErrSevT sev = ERR_SEV_INFO;
    StringC text = CatalogText(m_LogManagerP, code, m_DefaultRecordP, sev);
    const Sys8C original(text);
    delete[] m_RawP->m_OriginalMsgP;
    m_RawP->m_OriginalMsgP = copyText(original.value());

    va_list reading;
    va_copy(reading, m_RawP->m_Paramaters);
    // A name or a peer's line an entry carries cannot start a line of the
    // log: the control characters of its texts are escaped.
    ArgListC args = StringEscapeArgs(StringC::formatArgs(StringC(m_DefaultRecordP, "utf8"), reading));
    va_end(reading);
    m_FormattedMsg = JexStringC(StringC::format(text, args));
    m_Severity = static_cast<SxlLogMsgSeverityE>(sev);

    FillHeader();
    return m_HeaderP->m_TimeP != nullptr;
}

void log_LogEntryC::FillHeader() {
    m_HeaderP->m_PID = 0;
    m_HeaderP->m_UserTime = 0;
    m_HeaderP->m_KernelTime = 0;
    const time_t now = time(nullptr);
    m_HeaderP->m_TimeP = localtime_r(&now, &m_Time);
    if ((m_HeaderP->m_Flags & c_logFlagPid) != 0) {
        m_HeaderP->m_PID = static_cast<U64BitT>(getpid());
    }
    struct rusage usage;
    if ((m_HeaderP->m_Flags & c_logFlagCpuTimes) != 0 && getrusage(RUSAGE_SELF, &usage) == 0) {
        m_HeaderP->m_UserTime = milliseconds(usage.ru_utime);
        m_HeaderP->m_KernelTime = milliseconds(usage.ru_stime);
    }
}
