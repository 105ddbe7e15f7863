// Progress on the terminal: each Update prints the texts that changed
// since the last one (the heading and subheading only at the first). While
// the object lives an interrupt (SIGINT) runs its cancel action instead of
// ending the process, and the program goes on; without a cancel action an
// interrupt changes nothing.
#pragma once

#include <atomic>
#include <csignal>

#include "ngilib/ngi_ProgressInteractionI.h"

class ngt_ConsoleOutputC;
class ngt_InteractionManagerC;

class ngt_ProgressInteractionC : public ngi_ProgressInteractionI {
public:
    static constexpr unsigned long ProgressTextMask = 1;
    static constexpr unsigned long StatusTextMask = 2;
    static constexpr unsigned long HeadingTextMask = 4;
    static constexpr unsigned long SubHeadingTextMask = 8;

    // Becomes the object interrupts cancel and installs the handler.
    explicit ngt_ProgressInteractionC(ngt_InteractionManagerC* p_poIntMgr);
    // No longer cancelled by interrupts; puts back the handling of SIGINT
    // found at construction.
    ~ngt_ProgressInteractionC() override;

    void Update(BooleanT p_bShow) override;
    void SetProgressText(const ngi_OutputStringC& p_oText) override;
    void SetStatusText(const ngi_OutputStringC& p_oText) override;

    // The SIGINT handler: cancels the current object.
    static void SigIntCB(int p_nSignal);

    unsigned long m_Changes;
    static std::atomic<ngt_ProgressInteractionC*> m_InstanceP;

private:
    void FillToEnd(ngt_ConsoleOutputC* p_poDisplay);

    struct sigaction m_oPreviousAction;
    bool m_bInstalled;
};
