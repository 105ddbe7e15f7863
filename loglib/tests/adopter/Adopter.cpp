#include "loglib/tests/adopter/Adopter.h"

#include "loglib/log_LogManagerC.h"

extern "C" __attribute__((visibility("default"))) void logAdopterRun(log_LogManagerI* p_Host,
                                                                     const char* p_Text,
                                                                     AdopterReportT* p_Report) {
    log_LogManagerI& manager = log_LogManagerC::DllInstance(p_Host);
    p_Report->m_sameManager = &manager == p_Host;
    p_Report->m_countAfterAdopt = static_cast<unsigned long>(manager.AddRef()) - 1;
    manager.Release();
    manager.Log('G', 0, static_cast<ErrorT>(0xE0010001), "\001\001i\001%1$s", p_Text);
    log_LogManagerC::ReleaseInstance(false);
}
