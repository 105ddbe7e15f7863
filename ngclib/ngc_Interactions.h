// The report and question objects of the status manager: errors, and
// requests flagged for status mode (64), go to the full manager, whose
// window is left as it is; the rest is logged and answered with its
// default.
#pragma once

#include "ngilib/ngi_Types.h"
#include "ngqlib/ngq_Forwarding.h"

inline ngq_ForwardRuleT ngc_StatusRule() {
    return ngq_ForwardRuleT{RESPONSE_SHOW_IN_AUTO, true, false};
}

class ngc_InformInteractionC : public ngq_ForwardingInformC {
public:
    // The full manager is not owned.
    ngc_InformInteractionC(ngi_InteractionManagerI* p_poIntMgr, ngi_StringManagerI* p_poStringMgr,
                           ngi_LogInteractionI* p_poLogInt)
        : ngq_ForwardingInformC(ngc_StatusRule(), p_poIntMgr, p_poStringMgr, p_poLogInt) {}
};

class ngc_QueryInteractionC : public ngq_ForwardingQueryC {
public:
    // The full manager is not owned.
    ngc_QueryInteractionC(ngi_InteractionManagerI* p_poIntMgr, ngi_StringManagerI* p_poStringMgr,
                          ngi_LogInteractionI* p_poLogInt)
        : ngq_ForwardingQueryC(ngc_StatusRule(), p_poIntMgr, p_poStringMgr, p_poLogInt) {}
};
