// The quiet manager over a recording terminal manager and on its own: what
// is only logged, what reaches the terminal (then hidden), credentials from
// the saved list, the objects it hands out, interrupts and destruction.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_TrayIconInteractionI.h"
#include "ngqlib/ngq_InteractionManagerC.h"
#include "ngtlib/ngt_ProgressInteractionC.h"
#include "ngtlib/tests/PasswordList.h"
#include "ngtlib/tests/RecordingTerminal.h"
#include "ngtlib/tests/TerminalRun.h"

using ngttest::RecordingTerminalT;
using ngttest::runTerminal;
using ngttest::TerminalRunT;

namespace {

// The base class takes over the new terminal manager and deletes it, so nothing is freed here.
class QuietOverTerminalT : public ngq_InteractionManagerC {
public:
    QuietOverTerminalT() : ngq_InteractionManagerC(new RecordingTerminalT()) {}
};

// With no full manager, requests flagged for quiet mode have nowhere to go and are handled by the
// quiet manager itself.
class QuietAloneT : public ngq_InteractionManagerC {
public:
    QuietAloneT() : ngq_InteractionManagerC(nullptr) {}
};

template <class ManagerT>
ngi_QueryInteractionI& query(ManagerT& p_oManager) {
    // ObtainObject returns the common base type, and the class id is what makes the cast right.
    // The result is not checked for null, which holds because the quiet manager returns its own
    // member for this id.
    return *static_cast<ngi_QueryInteractionI*>(p_oManager.ObtainObject(ngi_QueryInteractionI::m_nClassId));
}

template <class ManagerT>
ngi_InformInteractionI& inform(ManagerT& p_oManager) {
    // Goes through ObtainObject like a real caller, so the tests also cover the choice by class
    // id.
    return *static_cast<ngi_InformInteractionI*>(p_oManager.ObtainObject(ngi_InformInteractionI::m_nClassId));
}

TEST(QuietManager, ReportsByFlags) {
    // The quiet rule looks at flag 128 alone. An unflagged error therefore stays off the terminal,
    // and so does a warning with 64, since 64 & 128 = 0. The one forwarded case expects both the
    // printed text and a single hide.
    struct CaseT {
        const char* m_sName;
        bool m_bFull;
        ngi_InformT m_nType;
        int m_nFlags;
        std::string m_sOutput;
        int m_nHides;
    } cases[] = {
        {"warning", true, INFORM_WARNING, 0, "", 0},
        {"error", true, INFORM_ERROR, 0, "", 0},
        {"warning for status mode", true, INFORM_WARNING, 64, "", 0},
        {"warning for quiet mode", true, INFORM_WARNING, 128, "*** Warning: Disk\n***   Full\n", 1},
        {"quiet flag without a full manager", false, INFORM_WARNING, 128, "", 0},
    };
    const ngi_OutputStringC text("Full");
    const ngi_OutputStringC heading("Disk");
    for (const CaseT& c : cases) {
        // Takes the common base class, so one lambda serves the manager with a terminal and the
        // one without.
        auto body = [&](ngq_InteractionManagerC& p_oManager) {
            inform(p_oManager).Report(c.m_nType, 0, &text, &heading, c.m_nFlags, nullptr, nullptr, nullptr);
        };
        const TerminalRunT run = c.m_bFull ? runTerminal<QuietOverTerminalT>("", body) : runTerminal<QuietAloneT>("", body);
        EXPECT_EQ(run.m_sOutput, c.m_sOutput) << c.m_sName;
        // The counter is a static of the recording terminal. A run without a full manager makes no
        // such terminal, so the count would say nothing about it.
        if (c.m_bFull) {
            EXPECT_EQ(RecordingTerminalT::s_nHides, c.m_nHides) << c.m_sName;
        }
        // The log has to hold the heading and the text in every case, also when the terminal has
        // shown the report.
        EXPECT_TRUE(run.Logged({c.m_nType == INFORM_ERROR ? "ERROR: Disk" : "WARNING: Disk", "Full"})) << c.m_sName;
    }
}

TEST(QuietManager, QuestionsByFlags) {
    // Answer 4 is Yes and 2 is No, so 6 allows both. Adding 64 gives 70, which lacks bit 128 and
    // keeps the default. Adding 128 gives 134, which reaches the terminal if there is one.
    struct CaseT {
        const char* m_sName;
        bool m_bFull;
        int m_nAllowed;
        int m_nAnswer;
        bool m_bShown;
        int m_nHides;
    } cases[] = {
        {"default at once", true, 6, 2, false, 0},
        {"status flag is not quiet", true, 6 | 64, 2, false, 0},
        {"quiet flag asks the terminal", true, 6 | 128, 4, true, 1},
        {"quiet flag without a full manager", false, 6 | 128, 2, false, 0},
    };
    const ngi_OutputStringC text("Go on?");
    for (const CaseT& c : cases) {
        // The body returns nothing, so the answer comes out through this variable. It starts at 0,
        // which no case expects, so a question that was never asked would show.
        int answer = 0;
        auto body = [&](ngq_InteractionManagerC& p_oManager) {
            answer = query(p_oManager).AskQuestion(c.m_nAllowed, 2, &text, nullptr, nullptr, nullptr, nullptr);
        };
        // Every run has "y" waiting as input. Only the forwarded question may read it and answer
        // 4; a 2 in the other cases shows that the input was not used.
        const TerminalRunT run =
            c.m_bFull ? runTerminal<QuietOverTerminalT>("y\n", body) : runTerminal<QuietAloneT>("y\n", body);
        EXPECT_EQ(answer, c.m_nAnswer) << c.m_sName;
        EXPECT_EQ(run.m_sOutput.find("Question: Go on?") != std::string::npos, c.m_bShown) << c.m_sName;
        if (c.m_bFull) {
            EXPECT_EQ(RecordingTerminalT::s_nHides, c.m_nHides) << c.m_sName;
        }
        EXPECT_TRUE(run.Logged({"Go on?", c.m_nAnswer == 4 ? "RESPONSE: Yes" : "RESPONSE: No"})) << c.m_sName
                                                                                                  << run.LogText();
    }
}

TEST(QuietManager, OtherQuestionsNeverReachTheTerminal) {
    const ngi_OutputStringC radio("a;b");
    // Both variables start with values that have to survive, since a question answered with its
    // default must not touch the caller's selection.
    int button = 5;
    BooleanT checked = 1;
    const TerminalRunT run = runTerminal<QuietOverTerminalT>("2\n", [&](ngq_InteractionManagerC& p_oManager) {
        // The quiet flag is set, yet radio and check box questions are not among those that
        // ngq_ForwardingQueryC overrides. The default 8 has to come back although "2" is waiting
        // as input.
        EXPECT_EQ(query(p_oManager).AskRadioSelectionQuestion(13 | 128, 8, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                              &radio, button),
                  8);
        EXPECT_EQ(query(p_oManager).AskCheckboxQuestion(6 | 128, 2, checked, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr),
                  2);
    });
    EXPECT_EQ(button, 5);
    EXPECT_TRUE(checked);
    EXPECT_EQ(run.m_sOutput, "");
    // The window is hidden only after a forwarded request, so 0 confirms that nothing was passed
    // on.
    EXPECT_EQ(RecordingTerminalT::s_nHides, 0);
}

TEST(QuietManager, CredentialsFromTheSavedListOnly) {
    const ngi_OutputStringC resource("realm");
    // Without a list: false, buffers untouched, nothing logged.
    const TerminalRunT none = runTerminal<QuietOverTerminalT>("ann\npw\n\n", [&](ngq_InteractionManagerC& p_oManager) {
        // The terminal has a name and a password waiting as input. Buffers that still read "keep"
        // show that neither was asked for and that nothing was written.
        char user[8] = "keep";
        char password[8] = "keep";
        EXPECT_FALSE(p_oManager.m_oAuthInt.GetAuthorisation(user, 8, password, 8, &resource, nullptr));
        EXPECT_STREQ(user, "keep");
        EXPECT_STREQ(password, "keep");
    });
    EXPECT_EQ(none.m_sOutput, "");
    EXPECT_FALSE(none.Logged({"AUTHENTICATION REQUEST: "}));

    // The text is cut to the length less two: 16 leaves room for both texts, 6 leaves four
    // characters, and 2 leaves none. Length 1 would give -1, which is raised to 0, so just the
    // terminator is written.
    struct CaseT {
        int m_nLength;
        const char* m_sUser;
        const char* m_sPassword;
    } cases[] = {
        {16, "annabel", "secret"},
        {6, "anna", "secr"},  // the length less two
        {2, "", ""},
        {1, "", ""},
    };
    for (const CaseT& c : cases) {
        // A new list for each case, so the count of one entry below shows that the request saved
        // nothing. It is declared outside the run and so outlives the manager that is given its
        // address.
        ngttest::PasswordListT list;
        list.Add(lsc_PasswordC("annabel", "secret", "realm"));
        BooleanT checked = 0;
        const TerminalRunT run = runTerminal<QuietOverTerminalT>("", [&](ngq_InteractionManagerC& p_oManager) {
            p_oManager.m_oAuthInt.SetPasswordListImpl(&list);
            // Filled with x, so an expected empty string can only come from a terminator that was
            // really written.
            char user[16] = "xxxxxxxxxxxxxxx";
            char password[16] = "xxxxxxxxxxxxxxx";
            // This variant hands over to GetAuthorisation, so one call covers both. The label may
            // be null because it is not used.
            EXPECT_TRUE(p_oManager.m_oAuthInt.GetAuthorisationWithCheckBox(user, c.m_nLength, password, c.m_nLength,
                                                                           checked, nullptr, &resource, nullptr));
            EXPECT_STREQ(user, c.m_sUser) << c.m_nLength;
            EXPECT_STREQ(password, c.m_sPassword) << c.m_nLength;
        });
        // The check box keeps the 0 it was given.
        EXPECT_FALSE(checked);
        EXPECT_EQ(list.m_oEntries.size(), 1u);
        EXPECT_TRUE(run.Logged({"AUTHENTICATION REQUEST: ", "realm", "RESPONSE: OK"})) << run.LogText();
        // The request is logged with its resource, but the password must not appear in the log.
        EXPECT_EQ(run.LogText().find("secret"), std::string::npos);
    }
}

TEST(QuietManager, DirectoryKeepsItsDefault) {
    // Holds the default directory, which has to be unchanged after the call.
    char dir[16] = "/opt";
    const TerminalRunT run = runTerminal<QuietOverTerminalT>("x\n\n", [&](ngq_InteractionManagerC& p_oManager) {
        auto& select = *static_cast<ngi_FileSystemInteractionI*>(
            p_oManager.ObtainObject(ngi_FileSystemInteractionI::m_nClassId));
        // The quiet flag has no effect here, since the file system object does not forward. The
        // default answer 4 comes back although the terminal has input waiting.
        EXPECT_EQ(select.SelectDirectory(dir, sizeof dir, nullptr, nullptr, 6 | 128, 4), 4);
    });
    EXPECT_STREQ(dir, "/opt");
    EXPECT_EQ(run.m_sOutput, "");
}

TEST(QuietManager, HandsOutItsObjects) {
    runTerminal<QuietOverTerminalT>("", [](ngq_InteractionManagerC& p_oManager) {
        // The objects are members of the manager, so each is compared by address: a caller gets
        // the shared object, not a new one.
        EXPECT_EQ(p_oManager.ObtainObject(ngi_InformInteractionI::m_nClassId), &p_oManager.m_oInformInt);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_QueryInteractionI::m_nClassId), &p_oManager.m_oQueryInt);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_AuthRequestInteractionI::m_nClassId), &p_oManager.m_oAuthInt);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_FileSystemInteractionI::m_nClassId), &p_oManager.m_oFileSysInt);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_ImageInteractionI::m_nClassId), &p_oManager.m_oDummyImageInt);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_LogInteractionI::m_nClassId), &p_oManager.m_oLogInt);
        EXPECT_EQ(p_oManager.ObtainObject(ngi_ProgressInteractionI::m_nClassId), &p_oManager.m_oProgressInt);
        // The terminal has no tray icon.
        EXPECT_EQ(p_oManager.ObtainObject(ngi_TrayIconInteractionI::m_nClassId), nullptr);
        // An id that no case of the switch handles has to give null.
        EXPECT_EQ(p_oManager.ObtainObject(4711), nullptr);
        // Both image types lead to the banner object. The image object obtained by class id above
        // is a different one.
        EXPECT_EQ(p_oManager.ObtainImageInteraction(LOGO_IMAGE), &p_oManager.m_oBannerInt);
        EXPECT_EQ(p_oManager.ObtainImageInteraction(SPLASH_IMAGE), &p_oManager.m_oBannerInt);
        EXPECT_EQ(p_oManager.ObtainStringManager(), &p_oManager.m_oStringMgr);
        // 4112 is the value of UI_LEVEL_AUTO_CONSOLE. Written as a number, it makes the test fail
        // if the enumeration is renumbered.
        EXPECT_EQ(p_oManager.GetInteractionLevel(), 4112);
    });
}

TEST(QuietManager, AloneAHeadingAsksForNoTrayIcon) {
    const TerminalRunT run = runTerminal<QuietAloneT>("", [](ngq_InteractionManagerC& p_oManager) {
        EXPECT_EQ(p_oManager.ObtainObject(ngi_TrayIconInteractionI::m_nClassId), nullptr);
        // The progress object was given the manager, which has no tray icon to offer here. Setting
        // a heading and updating must work all the same, and the heading must be kept.
        p_oManager.m_oProgressInt.SetHeading(ngi_OutputStringC("Tracker"));
        p_oManager.m_oProgressInt.Update(1);
        EXPECT_STREQ(p_oManager.m_oProgressInt.GetHeading().GetText(), "Tracker");
    });
    EXPECT_EQ(run.m_sOutput, "");
}

// The cancel actions below are lambdas without captures, so the counters cannot be locals of the
// test.
int s_nQuietCancels = 0;
int s_nTerminalCancels = 0;

TEST(QuietManager, InterruptCancelsTheTerminalsProgress) {
    runTerminal<QuietOverTerminalT>("", [](ngq_InteractionManagerC& p_oManager) {
        // Reset here, so that a repeated run in the same process starts from 0.
        s_nQuietCancels = s_nTerminalCancels = 0;
        p_oManager.m_oProgressInt.SetCancelAction([] { ++s_nQuietCancels; });
        // At this point only the quiet manager's progress has an action. The signal must neither
        // run it nor end the process.
        raise(SIGINT);
        // The cast is valid because QuietOverTerminalT gave its base a terminal manager. It opens
        // the way to the terminal's own progress object.
        auto* terminal = static_cast<ngt_InteractionManagerC*>(p_oManager.m_poFullIntMgr);
        terminal->m_ProgP->SetCancelAction([] { ++s_nTerminalCancels; });
        raise(SIGINT);
        // Checked after both signals: the quiet action never ran, and the terminal's ran once, for
        // the second signal only.
        EXPECT_EQ(s_nQuietCancels, 0);
        EXPECT_EQ(s_nTerminalCancels, 1);
    });
}

TEST(QuietManager, DestroysTheTerminalManager) {
    // The static counter also holds the terminals destroyed by earlier tests, so only the
    // difference counts.
    const int before = RecordingTerminalT::s_nDestroyed;
    runTerminal<QuietOverTerminalT>("", [](ngq_InteractionManagerC&) {});
    // The run's manager is gone once runTerminal has returned, and its destructor must have
    // deleted the terminal exactly once.
    EXPECT_EQ(RecordingTerminalT::s_nDestroyed, before + 1);
}

}  // namespace
