// A library that adopts its host's log manager, as the upload library does:
// its own copy of the log library, hidden, bound with -Bsymbolic-functions.
#pragma once

class log_LogManagerI;

struct AdopterReportT {
    unsigned long m_countAfterAdopt;  // the host's count once adopted
    bool m_sameManager;               // Instance() answered the host
};

// Adopts p_Host, logs p_Text as 0xE0010001 at G0 through it, then gives
// the reference back with ReleaseInstance(false).
typedef void (*AdopterRunT)(log_LogManagerI* p_Host, const char* p_Text, AdopterReportT* p_Report);
