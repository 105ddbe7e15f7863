// The status manager over a recording terminal manager: what the terminal
// shows (errors, requests flagged for status mode, progress), what is only
// logged, quiet credentials, status mode, the objects and destruction.
#include <gtest/gtest.h>

#include <string>

#include "ngclib/ngc_InteractionManagerC.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_TrayIconInteractionI.h"
#include "ngqlib/ngq_InteractionManagerC.h"
#include "ngtlib/ngt_ImageInteractionC.h"
#include "ngtlib/ngt_ProgressInteractionC.h"
#include "ngtlib/tests/RecordingTerminal.h"
#include "ngtlib/tests/TerminalRun.h"

using ngttest::RecordingTerminalT;
using ngttest::runTerminal;
using ngttest::TerminalRunT;

namespace {

class StatusT : public ngc_InteractionManagerC {
public:
    StatusT() : ngc_InteractionManagerC(new RecordingTerminalT(), 0) {}
    RecordingTerminalT& Terminal() { return *static_cast<RecordingTerminalT*>(m_poFullIntMgr); }
};

class StatusModeT : public ngc_InteractionManagerC {
public:
    StatusModeT() : ngc_InteractionManagerC(new RecordingTerminalT(), 1) {}
};

template <class ManagerT>
void report(ManagerT& p_oManager, ngi_InformT p_nType, int p_nFlags) {
    const ngi_OutputStringC text("Full");
    const ngi_OutputStringC heading("Disk");
    static_cast<ngi_InformInteractionI*>(p_oManager.ObtainObject(ngi_InformInteractionI::m_nClassId))
        ->Report(p_nType, 0, &text, &heading, p_nFlags, nullptr, nullptr, nullptr);
}

TEST(StatusManager, ReportsByTypeAndFlags) {
    struct CaseT {
        const char* m_sName;
        bool m_bStatusMode;
        ngi_InformT m_nType;
        int m_nFlags;
        bool m_bShown;
    } cases[] = {
        {"error", false, INFORM_ERROR, 0, true},
        {"warning", false, INFORM_WARNING, 0, false},
        {"message", false, INFORM_MESSAGE, 0, false},
        {"warning for status mode", false, INFORM_WARNING, 64, true},
        {"warning for quiet mode", false, INFORM_WARNING, 128, false},
        {"status mode: error", true, INFORM_ERROR, 0, false},
        {"status mode: error for quiet mode", true, INFORM_ERROR, 128, true},
        {"status mode: warning for status mode", true, INFORM_WARNING, 64, false},
    };
    for (const CaseT& c : cases) {
        auto body = [&](ngc_InteractionManagerC& p_oManager) { report(p_oManager, c.m_nType, c.m_nFlags); };
        const TerminalRunT run = c.m_bStatusMode ? runTerminal<StatusModeT>("", body) : runTerminal<StatusT>("", body);
        EXPECT_EQ(run.m_sOutput.find("***   Full\n") != std::string::npos, c.m_bShown) << c.m_sName;
        EXPECT_NE(run.LogText().find("Full"), std::string::npos) << c.m_sName;
        // Only the quiet rule hides the window.
        EXPECT_EQ(RecordingTerminalT::s_nHides, c.m_bStatusMode && c.m_bShown ? 1 : 0) << c.m_sName;
    }
}

TEST(StatusManager, QuestionsByFlags) {
    struct CaseT {
        const char* m_sName;
        int m_nAllowed;
        int m_nAnswer;
        bool m_bShown;
    } cases[] = {
        {"default at once", 6, 2, false},
        {"status flag asks the terminal", 6 | 64, 4, true},
        {"quiet flag is not status", 6 | 128, 2, false},
    };
    for (const CaseT& c : cases) {
        int answer = 0;
        const TerminalRunT run = runTerminal<StatusT>("y\n", [&](ngc_InteractionManagerC& p_oManager) {
            answer = static_cast<ngi_QueryInteractionI*>(p_oManager.ObtainObject(ngi_QueryInteractionI::m_nClassId))
                         ->AskQuestion(c.m_nAllowed, 2, nullptr, nullptr, nullptr, nullptr, nullptr);
        });
        EXPECT_EQ(answer, c.m_nAnswer) << c.m_sName;
        EXPECT_EQ(run.m_sOutput.find("[Y]es or [N]o") != std::string::npos, c.m_bShown) << c.m_sName;
    }
    // Radio questions are always answered with the default.
    const ngi_OutputStringC radio("a;b");
    int button = 3;
    const TerminalRunT run = runTerminal<StatusT>("2\n", [&](ngc_InteractionManagerC& p_oManager) {
        EXPECT_EQ(static_cast<ngi_QueryInteractionI*>(p_oManager.ObtainObject(ngi_QueryInteractionI::m_nClassId))
                      ->AskRadioSelectionQuestion(13 | 64, 8, nullptr, nullptr, nullptr, nullptr, nullptr, &radio, button),
                  8);
    });
    EXPECT_EQ(button, 3);
    EXPECT_EQ(run.m_sOutput, "");
}

TEST(StatusManager, CredentialsAreNeverShown) {
    const ngi_OutputStringC resource("realm");
    const TerminalRunT run = runTerminal<StatusT>("ann\npw\n\n", [&](ngc_InteractionManagerC& p_oManager) {
        auto* auth = static_cast<ngi_AuthRequestInteractionI*>(
            p_oManager.ObtainObject(ngi_AuthRequestInteractionI::m_nClassId));
        EXPECT_EQ(auth, p_oManager.m_poQuietIntMgr->ObtainObject(ngi_AuthRequestInteractionI::m_nClassId));
        char user[8] = "keep";
        char password[8] = "keep";
        EXPECT_FALSE(auth->GetAuthorisation(user, 8, password, 8, &resource, nullptr));
        EXPECT_STREQ(user, "keep");
    });
    EXPECT_EQ(run.m_sOutput, "");
}

TEST(StatusManager, HandsOutTheTerminalsProgressLogAndImage) {
    const TerminalRunT run = runTerminal<StatusT>("", [](ngc_InteractionManagerC& p_oManager) {
        RecordingTerminalT& terminal = static_cast<StatusT&>(p_oManager).Terminal();
        EXPECT_EQ(p_oManager.ObtainObject(ngi_ProgressInteractionI::m_nClassId), terminal.m_ProgP);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_LogInteractionI::m_nClassId), terminal.m_LogP);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_ImageInteractionI::m_nClassId), terminal.m_ImgMgrP);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_TrayIconInteractionI::m_nClassId), nullptr);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_FileSystemInteractionI::m_nClassId),
                  p_oManager.m_poQuietIntMgr->ObtainObject(ngi_FileSystemInteractionI::m_nClassId));
        EXPECT_EQ(p_oManager.ObtainObject(999), nullptr);
        EXPECT_EQ(p_oManager.ObtainImageInteraction(BANNER_IMAGE), terminal.m_ImgMgrP);
        EXPECT_EQ(p_oManager.ObtainStringManager(), terminal.ObtainStringManager());
        EXPECT_EQ(p_oManager.GetInteractionLevel(), 4098);
        p_oManager.SetShowGUI(0);
        p_oManager.SetShowGUI(1);
        EXPECT_EQ(RecordingTerminalT::s_nHides, 1);
        EXPECT_EQ(RecordingTerminalT::s_nShows, 1);
        auto* progress = static_cast<ngi_ProgressInteractionI*>(
            p_oManager.ObtainObject(ngi_ProgressInteractionI::m_nClassId));
        progress->Update(0);
        progress->SetStatusText(ngi_OutputStringC("Scanning"));
        progress->Update(1);
    });
    EXPECT_NE(run.m_sOutput.find("----- Scanning\n"), std::string::npos);
}

TEST(StatusManager, DestroysTheTerminalManager) {
    const int before = RecordingTerminalT::s_nDestroyed;
    runTerminal<StatusT>("", [](ngc_InteractionManagerC& p_oManager) { report(p_oManager, INFORM_ERROR, 0); });
    EXPECT_EQ(RecordingTerminalT::s_nDestroyed, before + 1);
}

}  // namespace
