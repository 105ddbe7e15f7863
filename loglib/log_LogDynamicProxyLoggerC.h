// A logger that hands entries to a loadable logging module.
#pragma once

#include <string>

#include "common/comlib/JexStringC.h"
#include "loglib/SxlLogModule.h"
#include "loglib/log_LoggerC.h"

class DynLoadC;

class log_LogDynamicProxyLoggerC : public log_LoggerC {
  public:
    // Loads the module by the name as given (no suffix added), looks up its
    // entry points and calls SxlLogInitialize. A bare name goes through the
    // loader's search path; a name with '/' is opened and judged as a code
    // file (CodeFileC) and loaded through that descriptor. An empty name
    // loads nothing; a module that is refused or does not load leaves the
    // reason in p_Refusal when given (the refusal, or the loader's text).
    explicit log_LogDynamicProxyLoggerC(const JexStringC& p_ModuleName,
                                        std::string* p_Refusal = nullptr);
    // SxlLogFinalize, then the module is unloaded.
    ~log_LogDynamicProxyLoggerC() override;

    void Log(log_LogEntryC* p_Entry) override;
    // Whether the module is loaded.
    BooleanT IsValid() const override;
    // What SxlLogPreferedLogLevel answers (null: ""), else p_Configured.
    JexStringC GetPreferedLogLevel(const JexStringC& p_Configured) override;

  private:
    void CustomLogInitialize();
    void CustomLogFinalize();
    JexStringC CustomLogPreferedLogLevel(const JexStringC& p_Configured);
    void CustomLog(log_LogEntryC* p_Entry, const char* p_Text);

    DynLoadC* m_ModuleP;
    CustomLogInitializeFP m_CustInitP;
    CustomLogFinalizeFP m_CustFinP;
    CustomLogPreferedFP m_CustPrefLogLevelP;
    CustomLogFP m_CustLogP;
};
