// Questions on the terminal: the offered answers and the keys that answer
// them, check boxes, tables, paging and choices, and the end of input.
#include <gtest/gtest.h>

#include <string>

#include "ngilib/ngi_OutputStringC.h"
#include "ngilib/ngi_QueryInteractionI.h"
#include "ngilib/ngi_TableDataC.h"
#include "ngtlib/ngt_QueryInteractionC.h"
#include "ngtlib/tests/TerminalRun.h"

using ngttest::cursorAt;
using ngttest::runTerminal;
using ngttest::TerminalRunT;

namespace {

ngt_QueryInteractionC& query(ngt_InteractionManagerC& p_oManager) {
    return *static_cast<ngt_QueryInteractionC*>(p_oManager.ObtainObject(ngi_QueryInteractionI::m_nClassId));
}

TEST(Question, AnswersByKey) {
    struct CaseT {
        const char* m_sName;
        int m_nAllowed;
        int m_nDefault;
        std::string m_sKeys;
        int m_nAnswer;
    } cases[] = {
        {"enter alone takes the default", 6, 4, "\n", 4},
        {"n", 6, 4, "n\n", 2},
        {"upper-case N", 6, 4, "N\n", 2},
        {"x refused, enter ignored, then y", 6, 2, "x\ny\n", 4},
        {"n then x refuses the line", 6, 4, "nx\nn\n", 2},
        {"last offered letter wins", 6, 4, "nyn\n", 2},
        {"ok", 9, 1, "o\n", 8},
        {"yes of yes|ok is both", 12, 4, "y\n", 12},
        {"o of yes|ok is both", 12, 4, "o\n", 12},
        {"two default bits", 12, 12, "\n", 12},
        {"cancel", 7, 4, "c\n", 1},
        {"letter not offered", 6, 4, "c\n\n", 4},
        {"empty allowable accepts enter alone", 0, 4, "\n", 4},
        {"empty allowable refuses every key", 0, 4, "y\nn\n", 4},
        {"carriage return ends", 6, 4, "n\r", 2},
        {"flags ride along", 6 | 64 | 128, 4, "n\n", 2},
        // End of input: the pending answer when valid, else the default.
        {"end at once", 6, 4, "", 4},
        {"end after a letter", 6, 4, "n", 2},
        {"end after a refused key", 6, 4, "nx", 4},
        {"end while enter is refused", 6, 4, "x\n", 4},
    };
    for (const CaseT& c : cases) {
        int answer = -1;
        runTerminal(c.m_sKeys, [&](ngt_InteractionManagerC& p_oManager) {
            answer = query(p_oManager).AskQuestion(c.m_nAllowed, c.m_nDefault, nullptr, nullptr, nullptr, nullptr,
                                                   nullptr);
        });
        EXPECT_EQ(answer, c.m_nAnswer) << c.m_sName;
    }
}

TEST(Question, PromptBytes) {
    struct CaseT {
        int m_nAllowed;
        int m_nDefault;
        std::string m_sPrompt;
    } cases[] = {
        {6, 4, "[Y]es or [N]o: "},
        {7, 4, "[Y]es or [N]o or [C]ancel: "},
        {12, 12, "[Y]es or [O]k: "},
        {15, 2, "[Y]es or [O]k or [N]o or [C]ancel: "},
        {0, 4, ": "},
    };
    for (const CaseT& c : cases) {
        const TerminalRunT run = runTerminal("\n", [&](ngt_InteractionManagerC& p_oManager) {
            query(p_oManager).GetInput(c.m_nAllowed, c.m_nDefault);
        });
        EXPECT_EQ(run.m_sOutput.substr(0, c.m_sPrompt.size()), c.m_sPrompt) << c.m_nAllowed;
    }
}

TEST(Question, ScreenAndLog) {
    const ngi_OutputStringC text("Go on with 100%s?");
    const ngi_OutputStringC heading("Upload");
    const TerminalRunT run = runTerminal("x\nn\n", [&](ngt_InteractionManagerC& p_oManager) {
        EXPECT_EQ(query(p_oManager).AskQuestion(6, 4, &text, &heading, nullptr, nullptr, nullptr), 2);
    });
    const std::string pos = cursorAt(15, 0);
    EXPECT_EQ(run.m_sOutput, "Question: Upload\nGo on with 100%s?\n"
                             "[Y]es or [N]o: Y" + pos +
                                 " " + pos +  // x refused
                                 "n" + pos + "\n\n");
    EXPECT_TRUE(run.Logged({"QUERY: Upload", "----------------", "Go on with 100%s?", "----------------",
                            "RESPONSE: No"}))
        << run.LogText();
}

TEST(Question, TypedAheadKeysServeTwoQuestions) {
    int first = 0;
    int second = 0;
    const TerminalRunT run = runTerminal("n\ny\n", [&](ngt_InteractionManagerC& p_oManager) {
        first = query(p_oManager).AskQuestion(6, 4, nullptr, nullptr, nullptr, nullptr, nullptr);
        second = query(p_oManager).AskQuestion(6, 2, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 4);
}

TEST(Question, CheckBox) {
    struct CaseT {
        const char* m_sName;
        std::string m_sKeys;
        BooleanT m_bBefore;
        int m_nAnswer;
        BooleanT m_bAfter;
        bool m_bLabelAsked;
    } cases[] = {
        {"no leaves it", "n\n", 1, 2, 1, false},
        {"yes asks, default follows the state (set)", "\n\n", 1, 4, 1, true},
        {"yes asks, default follows the state (clear)", "\n\n", 0, 4, 0, true},
        {"yes then yes sets it", "\ny\n", 0, 4, 1, true},
        {"yes then no clears it", "\nn\n", 1, 4, 0, true},
        {"end of input keeps the state", "", 1, 4, 1, true},
    };
    const ngi_OutputStringC label("Remember?");
    for (const CaseT& c : cases) {
        BooleanT checked = c.m_bBefore;
        int answer = 0;
        const TerminalRunT run = runTerminal(c.m_sKeys, [&](ngt_InteractionManagerC& p_oManager) {
            answer = query(p_oManager).AskCheckboxQuestion(6, 4, checked, nullptr, nullptr, &label, nullptr, nullptr,
                                                           nullptr);
        });
        EXPECT_EQ(answer, c.m_nAnswer) << c.m_sName;
        EXPECT_EQ(checked, c.m_bAfter) << c.m_sName;
        EXPECT_EQ(run.m_sOutput.find("Question: Remember?\n") != std::string::npos, c.m_bLabelAsked) << c.m_sName;
    }
}

TEST(Question, TableIsShownAndAnsweredAtOnce) {
    ngi_TableDataC table(2);
    table.UseHeadings(1);
    table.SetHeading(0, "Name");
    table.SetHeading(1, "Version");
    table.SetColumnWidth(0, 1.0f);
    table.SetColumnWidth(1, 3.0f);
    table.AddRow("zlib", "1.2.13");
    int answer = 0;
    const TerminalRunT run = runTerminal("y\n", [&](ngt_InteractionManagerC& p_oManager) {
        answer = query(p_oManager).AskTableQuestion(6, 2, table, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, 0);
    });
    EXPECT_EQ(answer, 2);
    const std::string expected = "\n" + std::string("Name") + std::string(16, ' ') + "Version" + std::string(53, ' ') +
                                 "\n" + "zlib" + std::string(16, ' ') + "1.2.13" + std::string(54, ' ') + "\n\n";
    EXPECT_EQ(run.m_sOutput, expected);
    EXPECT_EQ(run.m_sUnread, "y\n");  // no key read
    EXPECT_FALSE(run.Logged({"QUERY: "}));
}

TEST(Question, TableWidthsWithoutProportions) {
    struct CaseT {
        const char* m_sName;
        float m_afWidths[2];
        int m_anScreen[2];
    } cases[] = {
        {"fractions cut to zero share equally", {0.4f, 0.5f}, {40, 40}},
        {"one to three", {1.0f, 3.0f}, {20, 60}},
        {"huge is cut to the screen", {1e30f, 1.0f}, {0, 80}},
    };
    for (const CaseT& c : cases) {
        ngi_TableDataC table(2);
        table.SetColumnWidth(0, c.m_afWidths[0]);
        table.SetColumnWidth(1, c.m_afWidths[1]);
        table.AddRow("a", "b");
        BooleanT checked = 0;
        const TerminalRunT run = runTerminal("", [&](ngt_InteractionManagerC& p_oManager) {
            EXPECT_EQ(query(p_oManager).AskTableAndCheckboxQuestion(6, 4, table, checked, nullptr, nullptr, nullptr,
                                                                    nullptr, nullptr, nullptr, nullptr, nullptr),
                      4);
        });
        const std::string cell0 = c.m_anScreen[0] == 0 ? "" : std::string("a").append(c.m_anScreen[0] - 1, ' ');
        EXPECT_EQ(run.m_sOutput, "\n\n" + cell0 + std::string("b").append(c.m_anScreen[1] - 1, ' ') + "\n\n")
            << c.m_sName;
    }
}

std::string numberedLines(int p_nCount) {
    std::string text;
    for (int i = 1; i <= p_nCount; ++i) {
        text += "line " + std::to_string(i) + (i < p_nCount ? "\n" : "");
    }
    return text;
}

TEST(Question, ScrollableTextIsPaged) {
    const ngi_OutputStringC scroll(numberedLines(30).c_str());
    int answer = 0;
    const TerminalRunT run = runTerminal("\nn\n", [&](ngt_InteractionManagerC& p_oManager) {
        answer = query(p_oManager).AskScrollableTextQuestion(6, 4, nullptr, nullptr, &scroll, nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(answer, 2);
    std::string expected = "Question: ";
    for (int i = 1; i <= 21; ++i) expected += "line " + std::to_string(i) + "\n";
    expected += "<Press ENTER to continue>\n";
    for (int i = 22; i <= 30; ++i) expected += "line " + std::to_string(i) + "\n";
    expected += "\n[Y]es or [N]o: ";
    EXPECT_EQ(run.m_sOutput.substr(0, expected.size()), expected);
}

TEST(Question, PagingCountsLongLinesAndTheLastEmptyLine) {
    // A 200-character line takes three rows; 7 of them fill a page.
    std::string text;
    for (int i = 0; i < 8; ++i) text += std::string(200, 'w') + "\n";
    const ngi_OutputStringC scroll(text.c_str());
    const TerminalRunT run = runTerminal("", [&](ngt_InteractionManagerC& p_oManager) {
        // End of input: the paging does not wait, the default answers.
        EXPECT_EQ(query(p_oManager).AskScrollableTextQuestion(6, 4, nullptr, nullptr, &scroll, nullptr, nullptr,
                                                              nullptr),
                  4);
    });
    const size_t more = run.m_sOutput.find("<Press ENTER to continue>");
    ASSERT_NE(more, std::string::npos);
    std::string page;
    for (int i = 0; i < 7; ++i) page += std::string(200, 'w') + "\n";
    EXPECT_EQ(run.m_sOutput.substr(10, more - 10), page);
    // After the prompt: the eighth line, then the empty last line.
    EXPECT_EQ(run.m_sOutput.substr(more + 25, 203), "\n" + std::string(200, 'w') + "\n\n");
}

TEST(Question, RadioChoices) {
    struct CaseT {
        const char* m_sName;
        const char* m_sRadio;
        int m_nAllowed;
        std::string m_sKeys;
        int m_nAnswer;
        int m_nButton;
    } cases[] = {
        {"2 of three", "red;green;blue", 13, "2\n", 12, 1},
        {"masked by the allowable set", "red;green;blue", 5, "2\n", 4, 1},
        {"c cancels", "red;green;blue", 13, "c\n", 1, -1},
        {"C cancels", "red;green;blue", 13, "C\n", 1, -1},
        {"enter alone is choice 0", "red;green;blue", 13, "\n", 12, 0},
        {"4 refused, then 3", "red;green;blue", 13, "4\n3\n", 12, 2},
        {"empty radio text is one choice", "", 13, "\n", 12, 0},
        {"end of input cancels", "red;green", 13, "", 1, -1},
        {"end after a digit cancels", "red;green", 13, "2", 1, -1},
        {"ten choices cancel at once", "0;1;2;3;4;5;6;7;8;9", 13, "1\n", 1, -1},
    };
    for (const CaseT& c : cases) {
        const ngi_OutputStringC radio(c.m_sRadio);
        int button = 77;
        int answer = 0;
        runTerminal(c.m_sKeys, [&](ngt_InteractionManagerC& p_oManager) {
            answer = query(p_oManager).AskRadioSelectionQuestion(c.m_nAllowed, 4, nullptr, nullptr, nullptr, nullptr,
                                                                 nullptr, &radio, button);
        });
        EXPECT_EQ(answer, c.m_nAnswer) << c.m_sName;
        EXPECT_EQ(button, c.m_nButton) << c.m_sName;
    }
}

TEST(Question, RadioScreen) {
    const ngi_OutputStringC radio("red;green");
    int button = 0;
    const TerminalRunT run = runTerminal("2\n", [&](ngt_InteractionManagerC& p_oManager) {
        query(p_oManager).AskRadioSelectionQuestion(13, 4, nullptr, nullptr, nullptr, nullptr, nullptr, &radio, button);
    });
    const std::string pos = cursorAt(31, 1);  // the choice line of a fresh output
    EXPECT_EQ(run.m_sOutput, "Question: \t1: red\n\t2: green\n\nPlease Choose - (1 or 2 or C): 1" + pos + "2" + pos +
                                 "\n\n");
}

}  // namespace
