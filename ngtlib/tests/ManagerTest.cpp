// The terminal manager: the objects it hands out, its level, the screen
// texts, reports and progress with the interrupt.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotTable.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_ImageInteractionI.h"
#include "ngilib/ngi_InformInteractionI.h"
#include "ngilib/ngi_LogInteractionI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_TrayIconInteractionI.h"
#include "ngtlib/ngt_AuthRequestInteractionC.h"
#include "ngtlib/ngt_ConsoleInputC.h"
#include "ngtlib/ngt_ConsoleOutputC.h"
#include "ngtlib/ngt_FileSystemInteractionC.h"
#include "ngtlib/ngt_ImageInteractionC.h"
#include "ngtlib/ngt_InformInteractionC.h"
#include "ngtlib/ngt_ProgressInteractionC.h"
#include "ngtlib/ngt_QueryInteractionC.h"
#include "ngtlib/ngt_UnxConsoleInputC.h"
#include "ngtlib/ngt_UnxConsoleOutputC.h"
#include "ngtlib/tests/TerminalRun.h"

using ngttest::runTerminal;
using ngttest::runTerminalIn;
using ngttest::TerminalRunT;

namespace {

// The documented field orders after the vtable pointer.
static_assert(FIELD_OFFSET(ngt_ConsoleOutputC, m_EchoChar) == 8, "echo character first");
static_assert(FIELD_OFFSET(ngt_UnxConsoleOutputC, m_hStdout) < FIELD_OFFSET(ngt_UnxConsoleOutputC, m_BufferP) &&
                  FIELD_OFFSET(ngt_UnxConsoleOutputC, m_BufferP) < FIELD_OFFSET(ngt_UnxConsoleOutputC, m_BufSize) &&
                  FIELD_OFFSET(ngt_UnxConsoleOutputC, m_BufSize) < FIELD_OFFSET(ngt_UnxConsoleOutputC, m_CursorPos),
              "stream, buffer, size, cursor");
static_assert(FIELD_OFFSET(ngt_ConsoleInputC, m_FlushInput) < FIELD_OFFSET(ngt_ConsoleInputC, m_EchoOn),
              "flush flag, then echo wish");
static_assert(FIELD_OFFSET(ngt_UnxConsoleInputC, m_hStdin) < FIELD_OFFSET(ngt_UnxConsoleInputC, m_BufferP) &&
                  FIELD_OFFSET(ngt_UnxConsoleInputC, m_BufferP) < FIELD_OFFSET(ngt_UnxConsoleInputC, m_BufSize),
              "stream, buffer, size");
static_assert(FIELD_OFFSET(ngt_InteractionManagerC, m_InformP) < FIELD_OFFSET(ngt_InteractionManagerC, m_QueryP) &&
                  FIELD_OFFSET(ngt_InteractionManagerC, m_QueryP) < FIELD_OFFSET(ngt_InteractionManagerC, m_AuthP) &&
                  FIELD_OFFSET(ngt_InteractionManagerC, m_AuthP) < FIELD_OFFSET(ngt_InteractionManagerC, m_FileSysP) &&
                  FIELD_OFFSET(ngt_InteractionManagerC, m_FileSysP) < FIELD_OFFSET(ngt_InteractionManagerC, m_LogP) &&
                  FIELD_OFFSET(ngt_InteractionManagerC, m_LogP) < FIELD_OFFSET(ngt_InteractionManagerC, m_ProgP) &&
                  FIELD_OFFSET(ngt_InteractionManagerC, m_ProgP) < FIELD_OFFSET(ngt_InteractionManagerC, m_ImgMgrP) &&
                  FIELD_OFFSET(ngt_InteractionManagerC, m_ImgMgrP) < FIELD_OFFSET(ngt_InteractionManagerC, m_StrMgrP),
              "the owned objects in their documented order");

TEST(TerminalManager, HandsOutItsObjects) {
    runTerminal("", [](ngt_InteractionManagerC& p_oManager) {
        struct CaseT {
            unsigned long m_nId;
            ngi_InteractionI* m_poExpected;
        } cases[] = {
            {ngi_InformInteractionI::m_nClassId, p_oManager.m_InformP},
            {ngi_QueryInteractionI::m_nClassId, p_oManager.m_QueryP},
            {ngi_AuthRequestInteractionI::m_nClassId, p_oManager.m_AuthP},
            {ngi_FileSystemInteractionI::m_nClassId, p_oManager.m_FileSysP},
            {ngi_LogInteractionI::m_nClassId, p_oManager.m_LogP},
            {ngi_ProgressInteractionI::m_nClassId, p_oManager.m_ProgP},
            {ngi_ImageInteractionI::m_nClassId, p_oManager.m_ImgMgrP},
            {ngi_TrayIconInteractionI::m_nClassId, nullptr},
            {12345, nullptr},
        };
        for (const CaseT& c : cases) {
            EXPECT_EQ(p_oManager.ObtainObject(c.m_nId), c.m_poExpected) << c.m_nId;
            EXPECT_EQ(p_oManager.ObtainObject(c.m_nId), c.m_poExpected) << c.m_nId;
            if (c.m_poExpected != nullptr) {
                EXPECT_NE(c.m_poExpected, nullptr);
                EXPECT_EQ(c.m_poExpected->GetClassId(), c.m_nId);
                p_oManager.ReleaseObject(c.m_poExpected);
            }
        }
        EXPECT_EQ(p_oManager.ObtainImageInteraction(SPLASH_IMAGE), p_oManager.m_ImgMgrP);
        EXPECT_EQ(p_oManager.ObtainImageInteraction(BANNER_IMAGE), p_oManager.m_ImgMgrP);
        EXPECT_EQ(p_oManager.ObtainImageInteraction(LOGO_IMAGE), p_oManager.m_ImgMgrP);
        EXPECT_NE(p_oManager.ObtainStringManager(), nullptr);
        EXPECT_EQ(p_oManager.GetInteractionLevel(), 514);
        EXPECT_FALSE(p_oManager.IsGUIVisible());
        EXPECT_TRUE(p_oManager.CanHideGUI());
    });
}

TEST(TerminalManager, ScreenTextsKeepTheirDefaultsWithoutACatalogue) {
    for (const char* path : {"", "/nonexistent/ui.cat"}) {
        runTerminal("", [](ngt_InteractionManagerC&) {}, {{"UIMsgCatPath", path}});
        EXPECT_STREQ(ngt_InformInteractionC::m_ErrorStr.c_str(), "Error: ");
        EXPECT_STREQ(ngt_InformInteractionC::m_WarningStr.c_str(), "Warning: ");
        EXPECT_STREQ(ngt_InformInteractionC::m_InfoStr.c_str(), "Information: ");
        EXPECT_STREQ(ngt_QueryInteractionC::m_QuestionStr.c_str(), "Question: ");
        EXPECT_STREQ(ngt_QueryInteractionC::m_QueryChooseStr.c_str(), "Please Choose - ");
        EXPECT_STREQ(ngt_QueryInteractionC::m_MoreStr.c_str(), "<Press ENTER to continue>");
        EXPECT_STREQ(ngt_FileSystemInteractionC::m_DirStr.c_str(), "Directory: ");
        EXPECT_STREQ(ngt_FileSystemInteractionC::m_EnterLocStr.c_str(), "Enter Location: ");
        EXPECT_STREQ(ngt_FileSystemInteractionC::m_ConfirmStr.c_str(), "Continue ? ");
        EXPECT_STREQ(ngt_AuthRequestInteractionC::m_AuthStr.c_str(), "Authorization: ");
        EXPECT_STREQ(ngt_AuthRequestInteractionC::m_UsernameStr.c_str(), "Username: ");
        EXPECT_STREQ(ngt_AuthRequestInteractionC::m_PasswordStr.c_str(), "Password: ");
        EXPECT_STREQ(ngt_AuthRequestInteractionC::m_ConfirmStr.c_str(), "Continue ? ");
    }
}

TEST(TerminalManager, SlotOrder) {
    testsupport::expectSlots(
        {
            SLOT(ngt_ConsoleOutputC, Output),
            SLOT(ngt_ConsoleOutputC, OutputVA),
            SLOT(ngt_ConsoleOutputC, SetCursorPosition),
            SLOT(ngt_ConsoleOutputC, SetCursorVisible),
            SLOT(ngt_ConsoleOutputC, ClearRect),
            SLOT(ngt_ConsoleOutputC, Clear),
            SLOT(ngt_ConsoleOutputC, GetDimension),
            SLOT(ngt_ConsoleOutputC, GetCursorPosition),
            SLOT(ngt_ConsoleOutputC, SetEchoCharacter),
            SLOT(ngt_ConsoleOutputC, GetEchoCharacter),
            SLOT(ngt_ConsoleOutputC, Beep),
        },
        2);
    testsupport::expectSlots(
        {
            SLOT(ngt_ConsoleInputC, Flush),
            SLOT(ngt_ConsoleInputC, GetChar),
            SLOT(ngt_ConsoleInputC, GetLine),
            SLOT(ngt_ConsoleInputC, SetEcho),
            SLOT(ngt_ConsoleInputC, GetEcho),
        },
        2);
}

TEST(Report, PrintsTheTypeWordHeadingAndText) {
    struct CaseT {
        ngi_InformT m_nType;
        bool m_bHeading;
        bool m_bText;
        std::string m_sOutput;
        const char* m_sLogged;
    } cases[] = {
        {INFORM_ERROR, true, true, "*** Error: Upload\n***   Failed 100%s\n", "ERROR: Upload"},
        {INFORM_WARNING, true, true, "*** Warning: Upload\n***   Failed 100%s\n", "WARNING: Upload"},
        {INFORM_MESSAGE, true, true, "*** Information: Upload\n***   Failed 100%s\n", "MESSAGE: Upload"},
        {INFORM_MESSAGE, false, false, "*** Information: ", "MESSAGE: "},
        {INFORM_ERROR, false, true, "*** Error: ***   Failed 100%s\n", "ERROR: "},
    };
    const ngi_OutputStringC text("Failed 100%s");
    const ngi_OutputStringC heading("Upload");
    for (const CaseT& c : cases) {
        const TerminalRunT run = runTerminal("y\n", [&](ngt_InteractionManagerC& p_oManager) {
            p_oManager.m_InformP->Report(c.m_nType, 0xE0BD0014, c.m_bText ? &text : nullptr,
                                         c.m_bHeading ? &heading : nullptr, 64, "http://x", nullptr, nullptr);
        });
        EXPECT_EQ(run.m_sOutput, c.m_sOutput);
        EXPECT_EQ(run.m_sUnread, "y\n");  // no key awaited
        EXPECT_TRUE(run.Logged({c.m_sLogged})) << run.LogText();
    }
}

TEST(Report, AnUnknownTypeIsABrokenInvariant) {
    const logtest::TestDirT dir;  // the parent's: the child ends without unwinding
    EXPECT_EXIT(runTerminalIn(dir, "", [](ngt_InteractionManagerC& p_oManager) {
                    p_oManager.m_InformP->Report(static_cast<ngi_InformT>(7), 0, nullptr, nullptr, 0, nullptr,
                                                 nullptr, nullptr);
                }),
                ::testing::ExitedWithCode(1), "unknown report type");
}

TEST(Progress, PrintsWhatChanged) {
    const TerminalRunT run = runTerminal("", [](ngt_InteractionManagerC& p_oManager) {
        ngt_ProgressInteractionC& progress = *p_oManager.m_ProgP;
        progress.SetHeading(ngi_OutputStringC("Tracker"));
        progress.SetSubheading(ngi_OutputStringC("Machine"));
        progress.SetStatusText(ngi_OutputStringC("Hardware"));
        progress.Update(0);  // the headings only; the status text is passed over
        progress.Update(1);  // nothing changed
        progress.SetStatusText(ngi_OutputStringC("Packages 100%s"));
        progress.SetProgressText(ngi_OutputStringC("dpkg"));
        progress.Update(1);
        progress.SetStatusText(ngi_OutputStringC(""));
        progress.Update(1);  // an empty text prints nothing
        progress.SetProgress(5);
        progress.Update(1);  // numbers are not printed
    });
    EXPECT_EQ(run.m_sOutput, "Tracker -> Machine\n----- Packages 100%s\n> dpkg\n");
}

TEST(Progress, FirstUpdateShowsTheVersionHeading) {
    const TerminalRunT run = runTerminal("", [](ngt_InteractionManagerC& p_oManager) {
        p_oManager.m_ProgP->Update(0);
    });
    ASSERT_FALSE(run.m_sOutput.empty());
    EXPECT_NE(run.m_sOutput.find(" -> "), std::string::npos);
    EXPECT_EQ(run.m_sOutput.back(), '\n');
}

int s_nCancels = 0;
void countCancel() {
    ++s_nCancels;
}

TEST(Progress, InterruptRunsTheCancelActionEachTime) {
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    runTerminal("", [](ngt_InteractionManagerC& p_oManager) {
        s_nCancels = 0;
        // Without a cancel action an interrupt changes nothing.
        raise(SIGINT);
        EXPECT_EQ(s_nCancels, 0);
        p_oManager.m_ProgP->SetCancelAction(countCancel);
        raise(SIGINT);
        raise(SIGINT);
        EXPECT_EQ(s_nCancels, 2);
        EXPECT_EQ(ngt_ProgressInteractionC::m_InstanceP.load(), p_oManager.m_ProgP);
    });
    EXPECT_EQ(ngt_ProgressInteractionC::m_InstanceP.load(), nullptr);
    // The handling found before the manager is back.
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
