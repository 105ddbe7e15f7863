// The entry point of the binding test's library and what it reports.
#pragma once

#include <string>

#include "common/string/api/BasicTypes.h"

class JexSXContextI;
class SXContextC;

struct BindReportT {
    SXContextC* m_bound = nullptr;       // DllInstance's answer
    std::string m_read;                  // "Shared" read through the bound context
    SXContextC* m_pushed = nullptr;      // Current() while the push is in force
    BooleanT m_sawPushedWrite = 0;       // the host saw the write (checked by the callback)
    BooleanT m_isService = 0;            // IsService() while bound
    SXContextC* m_ownAfter = nullptr;    // Current() after unbinding
    BooleanT m_ownHasUI = 1;
    unsigned long m_ownFlags = 0;
};

// Binds the caller's context object, reads "Shared", pushes, writes "Pushed"
// in the pushed copy, propagates "Propagated", calls whilePushed(closure),
// pops and unbinds.
typedef void (*BindRunT)(JexSXContextI* caller, BindReportT* report,
                         BooleanT (*whilePushed)(void* closure), void* closure);
