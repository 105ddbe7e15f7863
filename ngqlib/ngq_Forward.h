// Hands a request to a full manager's object of its kind, for the quiet and
// status managers.
#pragma once

#include "ngilib/ngi_InteractionManagerI.h"

// p_fCall(object) with the full manager's object of KindT, given back
// afterwards; with p_bHide the full manager is then told to hide its
// window. False when the manager has no such object (nothing was done).
template <class KindT, class CallT>
bool ngq_ForwardTo(ngi_InteractionManagerI* p_poIntMgr, bool p_bHide, CallT p_fCall) {
    auto* object = static_cast<KindT*>(p_poIntMgr->ObtainObject(KindT::m_nClassId));
    if (object == nullptr) {
        return false;
    }
    p_fCall(*object);
    p_poIntMgr->ReleaseObject(object);
    if (p_bHide) {
        p_poIntMgr->SetShowGUI(0);
    }
    return true;
}
