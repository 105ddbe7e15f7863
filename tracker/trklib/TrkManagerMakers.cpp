// The interaction managers this build has: the terminal, status and quiet
// managers when their libraries are part of it, none otherwise.
#include "tracker/trklib/TrkTrackerGUIC.h"

// The build defines TRK_HAVE_TERMINAL, TRK_HAVE_STATUS and TRK_HAVE_QUIET
// for the manager libraries it links.
#ifdef TRK_HAVE_TERMINAL
#include "ngtlib/ngt_InteractionManagerC.h"
#endif
#ifdef TRK_HAVE_STATUS
#include "ngclib/ngc_InteractionManagerC.h"
#endif
#ifdef TRK_HAVE_QUIET
#include "ngqlib/ngq_InteractionManagerC.h"
#endif

namespace {

#ifdef TRK_HAVE_TERMINAL
ngi_InteractionManagerI* makeTerminal() { return new ngt_InteractionManagerC(); }
#endif
#ifdef TRK_HAVE_STATUS
ngi_InteractionManagerI* makeStatus(ngi_InteractionManagerI* p_Full, unsigned char p_Flag) {
    return new ngc_InteractionManagerC(p_Full, p_Flag);
}
#endif
#ifdef TRK_HAVE_QUIET
ngi_InteractionManagerI* makeQuiet(ngi_InteractionManagerI* p_Full) {
    return new ngq_InteractionManagerC(p_Full);
}
#endif

}  // namespace

extern const TrkManagerMakersT c_TrkBuiltManagerMakers = {
#ifdef TRK_HAVE_TERMINAL
    &makeTerminal,
#else
    nullptr,
#endif
#ifdef TRK_HAVE_STATUS
    &makeStatus,
#else
    nullptr,
#endif
#ifdef TRK_HAVE_QUIET
    &makeQuiet,
#else
    nullptr,
#endif
};
