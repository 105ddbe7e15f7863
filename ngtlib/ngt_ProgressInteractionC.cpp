#include "ngtlib/ngt_ProgressInteractionC.h"

#include "ngtlib/ngt_ConsoleSessionC.h"

std::atomic<ngt_ProgressInteractionC*> ngt_ProgressInteractionC::m_InstanceP(nullptr);

ngt_ProgressInteractionC::ngt_ProgressInteractionC(ngt_InteractionManagerC*)
    : ngi_ProgressInteractionI(nullptr),
      m_Changes(HeadingTextMask | SubHeadingTextMask),
      m_oPreviousAction(),
      m_bInstalled(false) {
    m_InstanceP.store(this);
    struct sigaction action {};
    action.sa_handler = SigIntCB;
    sigemptyset(&action.sa_mask);
    // Reads interrupted by the signal go on: an interrupt is not the end of input.
    action.sa_flags = SA_RESTART;
    m_bInstalled = sigaction(SIGINT, &action, &m_oPreviousAction) == 0;
}

ngt_ProgressInteractionC::~ngt_ProgressInteractionC() {
    // First, so that no interrupt reaches an object being destroyed.
    ngt_ProgressInteractionC* self = this;
    m_InstanceP.compare_exchange_strong(self, nullptr);
    if (m_bInstalled) {
        sigaction(SIGINT, &m_oPreviousAction, nullptr);
    }
}

void ngt_ProgressInteractionC::SigIntCB(int) {
    ngt_ProgressInteractionC* progress = m_InstanceP.load();
    if (progress != nullptr) {
        progress->Cancel();
    }
}

void ngt_ProgressInteractionC::SetProgressText(const ngi_OutputStringC& p_oText) {
    ngi_ProgressInteractionI::SetProgressText(p_oText);
    m_Changes |= ProgressTextMask;
}

void ngt_ProgressInteractionC::SetStatusText(const ngi_OutputStringC& p_oText) {
    ngi_ProgressInteractionI::SetStatusText(p_oText);
    m_Changes |= StatusTextMask;
}

void ngt_ProgressInteractionC::FillToEnd(ngt_ConsoleOutputC* p_poDisplay) {
    p_poDisplay->Output(JexStringC("\n"));
}

void ngt_ProgressInteractionC::Update(BooleanT p_bShow) {
    const ngt_ConsoleSessionC console(true);
    ngt_ConsoleOutputC* out = &console.Out();
    bool headed = false;
    if ((m_Changes & HeadingTextMask) != 0 && GetHeading()) {
        console.Print(GetHeading().GetText());
        headed = true;
    }
    if ((m_Changes & SubHeadingTextMask) != 0 && GetSubheading()) {
        console.Print(" -> ");
        console.Print(GetSubheading().GetText());
        headed = true;
    }
    if (headed) {
        FillToEnd(out);
    }
    if (p_bShow) {
        if ((m_Changes & StatusTextMask) != 0 && GetStatusText()) {
            out->OutputVA("----- %s", GetStatusText().GetText());
            FillToEnd(out);
        }
        if ((m_Changes & ProgressTextMask) != 0 && GetProgressText()) {
            out->OutputVA("> %s", GetProgressText().GetText());
            FillToEnd(out);
        }
    }
    m_Changes = 0;
}
