// A terminal manager that counts what its wrappers tell it: window hides
// and shows, and its own destruction.
#pragma once

#include "ngtlib/ngt_InteractionManagerC.h"

namespace ngttest {

class RecordingTerminalT : public ngt_InteractionManagerC {
public:
    RecordingTerminalT() { s_nHides = s_nShows = 0; }
    ~RecordingTerminalT() override { ++s_nDestroyed; }
    void SetShowGUI(BooleanT p_bShow) override { ++(p_bShow ? s_nShows : s_nHides); }

    static inline int s_nHides = 0;
    static inline int s_nShows = 0;
    static inline int s_nDestroyed = 0;
};

}  // namespace ngttest
