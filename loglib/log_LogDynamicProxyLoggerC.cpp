#include "loglib/log_LogDynamicProxyLoggerC.h"

#include <string>

#include "common/cmnlib/assert.h"
#include "common/file/CodeFileC.h"
#include "common/file/DynLoadC.h"
#include "loglib/log_LogEntryC.h"
#include "loglib/log_SecureURL.h"

namespace {

template <typename FunctionT>
FunctionT entryPoint(DynLoadC& p_Module, const char* p_Name) {
    return reinterpret_cast<FunctionT>(p_Module.AddressOfProcedure(p_Name));
}

// The module p_Name names, loaded: a path through its judged descriptor,
// a bare name along the loader's search path; null when p_Name is empty
// ("" would answer the program itself) or the path is refused. p_Refusal
// says why a named module is not loaded: the refusal, or the loader's text.
DynLoadC* loadModule(const std::string& p_Name, std::string& p_Refusal) {
    if (p_Name.empty()) return nullptr;
    DynLoadC* module = nullptr;
    if (p_Name.find('/') == std::string::npos) {
        module = new DynLoadC(StringC(p_Name.c_str(), "utf8"), false);
    } else {
        CodeFileC file;
        if (!file.Open(p_Name)) {
            p_Refusal = file.Problem();
            return nullptr;
        }
        module = new DynLoadC(file);
    }
    if (!module->Connected()) p_Refusal = DynLoadC::LastError();
    return module;
}

}  // namespace

log_LogDynamicProxyLoggerC::log_LogDynamicProxyLoggerC(const JexStringC& p_ModuleName,
                                                       std::string* p_Refusal)
    : log_LoggerC(p_ModuleName),
      m_ModuleP(nullptr),
      m_CustInitP(nullptr),
      m_CustFinP(nullptr),
      m_CustPrefLogLevelP(nullptr),
      m_CustLogP(nullptr) {
    std::string refusal;
    m_ModuleP = loadModule(p_ModuleName.c_str(), refusal);
    if (p_Refusal != nullptr) *p_Refusal = refusal;
    if (m_ModuleP == nullptr || !m_ModuleP->Connected()) {
        return;
    }
    m_CustInitP = entryPoint<CustomLogInitializeFP>(*m_ModuleP, c_logSymInitialize);
    m_CustFinP = entryPoint<CustomLogFinalizeFP>(*m_ModuleP, c_logSymFinalize);
    m_CustLogP = entryPoint<CustomLogFP>(*m_ModuleP, c_logSymLog);
    m_CustPrefLogLevelP = entryPoint<CustomLogPreferedFP>(*m_ModuleP, c_logSymPreferedLogLevel);
    CustomLogInitialize();
}

log_LogDynamicProxyLoggerC::~log_LogDynamicProxyLoggerC() {
    CustomLogFinalize();
    delete m_ModuleP;
}

BooleanT log_LogDynamicProxyLoggerC::IsValid() const {
    return m_ModuleP != nullptr && m_ModuleP->Connected();
}

void log_LogDynamicProxyLoggerC::Log(log_LogEntryC* p_Entry) {
    CMN_ASSERT(p_Entry != nullptr);
    if (p_Entry == nullptr || !IsValid()) {
        return;
    }
    std::string text(p_Entry->GetFormattedMessage().c_str());
    log_SecureURLBytes(text);
    CustomLog(p_Entry, text.empty() ? nullptr : text.c_str());
}

JexStringC log_LogDynamicProxyLoggerC::GetPreferedLogLevel(const JexStringC& p_Configured) {
    return CustomLogPreferedLogLevel(p_Configured);
}

void log_LogDynamicProxyLoggerC::CustomLogInitialize() {
    if (m_CustInitP != nullptr) {
        m_CustInitP();
    }
}

void log_LogDynamicProxyLoggerC::CustomLogFinalize() {
    if (m_CustFinP != nullptr && IsValid()) {
        m_CustFinP();
    }
}

JexStringC log_LogDynamicProxyLoggerC::CustomLogPreferedLogLevel(const JexStringC& p_Configured) {
    if (m_CustPrefLogLevelP == nullptr) {
        return p_Configured;
    }
    // The module keeps what it returns; it is copied and never freed here.
    return JexStringC(static_cast<const char*>(m_CustPrefLogLevelP(p_Configured.c_str())));
}

void log_LogDynamicProxyLoggerC::CustomLog(log_LogEntryC* p_Entry, const char* p_Text) {
    if (m_CustLogP == nullptr) {
        return;
    }
    // Each module reads its own copy of the arguments, so one that reads
    // them directly leaves them unread for the next.
    SxlLogRawDataT raw;
    raw.m_OriginalMsgP = p_Entry->GetRawData()->m_OriginalMsgP;
    va_copy(raw.m_Paramaters, p_Entry->GetRawData()->m_Paramaters);
    m_CustLogP(p_Entry->GetSetNum(), p_Entry->GetMsgNum(), p_Entry->GetSeverity(), p_Text,
               p_Entry->GetHeaderData(), &raw);
    va_end(raw.m_Paramaters);
}
