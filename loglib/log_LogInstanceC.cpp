#include "loglib/log_LogInstanceC.h"

#include "common/cmnlib/assert.h"
#include "common/trclib/TraceC.h"
#include "loglib/log_LogEntryC.h"
#include "loglib/log_LoggerC.h"

log_LogInstanceC::log_LogInstanceC(log_LoggerC* p_Logger, const JexStringC& p_LevelSpec)
    : m_LoggerP(p_Logger), m_TraceP(new TraceC()) {
    CMN_ASSERT(m_LoggerP != nullptr);
    if (m_LoggerP != nullptr) {
        JexStringC spec = m_LoggerP->GetPreferedLogLevel(p_LevelSpec);
        (void)m_TraceP->TrcParseArgs(spec.c_str(), true);
    }
}

log_LogInstanceC::~log_LogInstanceC() {
    delete m_LoggerP;
    delete m_TraceP;
}

BooleanT log_LogInstanceC::Accept(log_LogEntryC* p_Entry) const {
    // Levels and sub-levels beyond a signed byte must not wrap into range.
    const int level = p_Entry->GetLoggingLevel();
    const int sub = p_Entry->GetLoggingSubLevel();
    if (level < -128 || level > 127 || sub < -128 || sub > 127) {
        return false;
    }
    return m_TraceP->TrcTest(static_cast<char>(level), static_cast<char>(sub));
}

void log_LogInstanceC::Log(log_LogEntryC* p_Entry) {
    CMN_ASSERT(m_LoggerP != nullptr);
    if (m_LoggerP != nullptr) {
        m_LoggerP->Log(p_Entry);
    }
}

const JexStringC& log_LogInstanceC::GetName() const {
    return m_LoggerP != nullptr ? m_LoggerP->GetName() : m_EmptyName;
}

BooleanT log_LogInstanceC::IsValid() const {
    return m_LoggerP != nullptr && m_LoggerP->IsValid();
}
