// The console: the tracked cursor, cursor sequences, clearing, the shared
// instances, line and key reading with the end of input, and the line editor.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ngtlib/ngt_ConsoleInputC.h"
#include "ngtlib/ngt_ConsoleOutputC.h"
#include "ngtlib/tests/ConsoleStreams.h"

using ngttest::ConsoleStreamsT;
using ngttest::cursorAt;

namespace {

// Holds both console objects for one test, as a terminal operation does.
struct ConsoleT {
    // A console object takes its stream when it is made, so a test declares its ConsoleStreamsT
    // first. Locals go in reverse order, which releases both console objects before their streams
    // are closed.
    ConsoleT() : m_poOut(ngt_ConsoleOutputC::Obtain()), m_poIn(ngt_ConsoleInputC::Obtain()) {}
    ~ConsoleT() {
        ngt_ConsoleInputC::Release(m_poIn);
        ngt_ConsoleOutputC::Release(m_poOut);
    }
    ngt_ConsoleOutputC* m_poOut;
    ngt_ConsoleInputC* m_poIn;
};

TEST(ConsoleOutput, TracksTheCursorOverNewlines) {
    ConsoleStreamsT streams("");
    ConsoleT console;
    console.m_poOut->Output(JexStringC("ab\ncd"));
    EXPECT_EQ(console.m_poOut->GetCursorPosition(), (PositionT{2, 1}));
    EXPECT_EQ(streams.Output(), "ab\ncd");
    // No wrap at the screen's edge.
    console.m_poOut->Output(JexStringC(std::string(100, 'x').c_str()));
    EXPECT_EQ(console.m_poOut->GetCursorPosition(), (PositionT{102, 1}));
}

TEST(ConsoleOutput, CursorSequenceCountsFromOne) {
    ConsoleStreamsT streams("");
    ConsoleT console;
    console.m_poOut->SetCursorPosition(PositionT{0, 9});
    EXPECT_EQ(streams.Output(), "\033[10;1H");
    EXPECT_EQ(console.m_poOut->GetCursorPosition(), (PositionT{0, 9}));
}

TEST(ConsoleOutput, ClearRectBlanksEveryRowThenPlacesTheCursor) {
    ConsoleStreamsT streams("");
    ConsoleT console;
    console.m_poOut->ClearRect(PositionT{0, 9}, PositionT{80, 25});
    std::string expected;
    // The sequences count from one, so zero-based rows 9 to 24 appear as 10 to 25, each followed
    // by 80 blanks.
    for (int row = 10; row <= 25; ++row) {
        expected += "\033[" + std::to_string(row) + ";1H" + std::string(80, ' ');
    }
    expected += cursorAt(0, 9);
    EXPECT_EQ(streams.Output(), expected);
    EXPECT_EQ(console.m_poOut->GetCursorPosition(), (PositionT{0, 9}));
}

TEST(ConsoleOutput, ClearCoversTheFixedScreen) {
    ConsoleStreamsT streams("");
    ConsoleT console;
    EXPECT_EQ(console.m_poOut->GetDimension(), (PositionT{80, 25}));
    console.m_poOut->Clear();
    const std::string out = streams.Output();
    // 25 rows of 80 blanks, a 6-byte sequence for each of rows 1 to 9, a 7-byte one for the 16
    // rows with two digits, and 6 bytes to go home: 2000 + 54 + 112 + 6 = 2172.
    EXPECT_EQ(out.size(), 25 * 80 + 9 * 6 + 16 * 7 + 6u);
    EXPECT_EQ(out.substr(out.size() - 6), cursorAt(0, 0));
}

TEST(ConsoleOutput, FormattedOutputIsCutTo3999Bytes) {
    ConsoleStreamsT streams("");
    ConsoleT console;
    const std::string longText(5000, 'q');
    console.m_poOut->OutputVA("%s", longText.c_str());
    EXPECT_EQ(streams.Output(), std::string(3999, 'q'));
    EXPECT_EQ(console.m_poOut->GetCursorPosition(), (PositionT{3999, 0}));
}

TEST(ConsoleOutput, FormattedOutputKeepsANulCharacter) {
    ConsoleStreamsT streams("");
    ConsoleT console;
    console.m_poOut->OutputVA("%c|", 0);
    // The length is passed because a plain literal would end at its leading NUL; both bytes must
    // reach the stream.
    EXPECT_EQ(streams.Output(), std::string("\0|", 2));
}

TEST(ConsoleOutput, EchoCharacter) {
    ConsoleStreamsT streams("");
    ConsoleT console;
    EXPECT_EQ(console.m_poOut->GetEchoCharacter(), '*');
    console.m_poOut->SetEchoCharacter('#');
    EXPECT_EQ(console.m_poOut->GetEchoCharacter(), '#');
}

TEST(ConsoleShared, OutputIsCountedInputIsNot) {
    ConsoleStreamsT streams("");
    ngt_ConsoleOutputC* first = ngt_ConsoleOutputC::Obtain();
    ngt_ConsoleOutputC* second = ngt_ConsoleOutputC::Obtain();
    EXPECT_EQ(first, second);
    first->Output(JexStringC("x"));
    // Two obtains are outstanding, so this release drops one and the object lives on.
    ngt_ConsoleOutputC::Release(first);
    // Still the same object, with its cursor.
    EXPECT_EQ(second->GetCursorPosition(), (PositionT{1, 0}));
    ngt_ConsoleOutputC::Release(second);
    // A fresh one starts at (0, 0).
    ngt_ConsoleOutputC* fresh = ngt_ConsoleOutputC::Obtain();
    EXPECT_EQ(fresh->GetCursorPosition(), (PositionT{0, 0}));
    ngt_ConsoleOutputC::Release(fresh);

    // in1 and in2 name one uncounted object, so in2 dangles once in1 is released and must be
    // neither used nor released.
    ngt_ConsoleInputC* in1 = ngt_ConsoleInputC::Obtain();
    ngt_ConsoleInputC* in2 = ngt_ConsoleInputC::Obtain();
    EXPECT_EQ(in1, in2);
    in1->SetEcho(0);
    EXPECT_TRUE(in1->GetEcho());  // the terminal echoes keys itself
    ngt_ConsoleInputC::Release(in1);
    // The first Release destroyed it: the next Obtain makes a fresh one.
    ngt_ConsoleInputC* in3 = ngt_ConsoleInputC::Obtain();
    EXPECT_TRUE(in3->m_FlushInput);
    ngt_ConsoleInputC::Release(in3);
}

TEST(ConsoleInput, EndOfInputIsAnsweredEverAfter) {
    ConsoleStreamsT streams("a");
    ConsoleT console;
    EXPECT_FALSE(ngt_ConsoleInputC::AtEndOfInput());
    EXPECT_EQ(console.m_poIn->GetChar(), 'a');
    // This EOF comes from the stream and sets the flag; the next one comes from the flag alone,
    // and GetLine, getting no byte, answers an empty line.
    EXPECT_EQ(console.m_poIn->GetChar(), EOF);
    EXPECT_TRUE(ngt_ConsoleInputC::AtEndOfInput());
    EXPECT_EQ(console.m_poIn->GetChar(), EOF);
    EXPECT_STREQ(console.m_poIn->GetLine(), "");
}

int s_nAlarms = 0;
int s_nKeyWriter = -1;

// The third alarm types the key; the ones before it interrupt the read.
void onAlarm(int) {
    // Compared for equality so that the key is typed once, although the timer keeps firing until
    // the test stops it.
    if (++s_nAlarms == 3) {
        const char key = 'k';
        ssize_t ignored = write(s_nKeyWriter, &key, 1);
        (void)ignored;
    }
}

TEST(ConsoleInput, AnInterruptedReadIsNotTheEndOfInput) {
    // An empty pipe makes the read block, which gives the alarms something to interrupt.
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    FILE* in = fdopen(keys[0], "r");
    ASSERT_NE(in, nullptr);
    ngt_UnxConsoleInputC::SetStream(in);
    // The count and the pipe's write end are set before the timer starts, as the handler relies on
    // both.
    s_nAlarms = 0;
    s_nKeyWriter = keys[1];
    struct sigaction action {};
    struct sigaction before {};
    action.sa_handler = onAlarm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked read fails with EINTR
    sigaction(SIGALRM, &action, &before);
    // First alarm after 5000 microseconds, then one every 5000, so the key arrives after about 15
    // ms.
    const struct itimerval every5ms {{0, 5000}, {0, 5000}};
    const struct itimerval off {};
    setitimer(ITIMER_REAL, &every5ms, nullptr);
    ngt_ConsoleInputC* input = ngt_ConsoleInputC::Obtain();
    const int key = input->GetChar();
    // The timer stops before the old handler returns: under the default action a late SIGALRM
    // would end the process.
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &before, nullptr);
    EXPECT_EQ(key, 'k');
    EXPECT_FALSE(ngt_ConsoleInputC::AtEndOfInput());
    EXPECT_GE(s_nAlarms, 3);
    // The input object goes first because it holds the stream; fclose then also closes the pipe's
    // read end, leaving just the write end to close by hand.
    ngt_ConsoleInputC::Release(input);
    ngt_UnxConsoleInputC::SetStream(nullptr);
    std::fclose(in);
    close(keys[1]);
}

TEST(ConsoleInput, BytesAboveAsciiAreCharactersNotEndOfInput) {
    ConsoleStreamsT streams("\xff\x80");
    ConsoleT console;
    // getc yields bytes as unsigned char values, so 0xFF arrives as 255; held in a signed char it
    // would be -1, the usual value of EOF.
    EXPECT_EQ(console.m_poIn->GetChar(), 0xFF);
    EXPECT_EQ(console.m_poIn->GetChar(), 0x80);
    EXPECT_EQ(console.m_poIn->GetChar(), EOF);
}

TEST(ConsoleInput, GetLineDropsTheLineEnd) {
    struct CaseT {
        const char* m_sKeys;
        const char* m_sFirst;
        const char* m_sSecond;
    } cases[] = {
        {"one\ntwo\n", "one", "two"},
        {"dos\r\nline\r\n", "dos", "line"},
        {"last", "last", ""},  // end of input without a line end
        {"\n\n", "", ""},
        {"", "", ""},
    };
    for (const CaseT& c : cases) {
        // Fresh streams for each case also clear the end-of-input flag that the case before may
        // have set.
        ConsoleStreamsT streams(c.m_sKeys);
        ConsoleT console;
        EXPECT_STREQ(console.m_poIn->GetLine(), c.m_sFirst) << c.m_sKeys;
        EXPECT_STREQ(console.m_poIn->GetLine(), c.m_sSecond) << c.m_sKeys;
    }
}

TEST(ConsoleInput, GetLineNeverHandsBackTheOldBuffer) {
    ConsoleStreamsT streams("secret\n");
    ConsoleT console;
    EXPECT_STREQ(console.m_poIn->GetLine(), "secret");
    // The end of input comes at length 0, so the terminator goes to index 0 and the same buffer
    // reads as an empty line.
    EXPECT_STREQ(console.m_poIn->GetLine(), "");
}

TEST(ConsoleInput, LongLineLeavesItsRestForTheNextRead) {
    const std::string line(4500, 'L');
    ConsoleStreamsT streams(line + "\n");
    ConsoleT console;
    EXPECT_EQ(std::string(console.m_poIn->GetLine()), std::string(3999, 'L'));
    EXPECT_EQ(std::string(console.m_poIn->GetLine()), std::string(501, 'L'));
}

TEST(LineEditor, EditsAfterTheDefault) {
    struct CaseT {
        const char* m_sName;
        // The text already on the line before the first key; the editor does not print it, so the
        // expected output holds just what the keys cause.
        std::string m_sDefault;
        std::string m_sKeys;
        std::string m_sLine;
        // Echoed keys, and for a backspace a move, a blank and a move again. With the cursor still
        // at column 0 after an unprinted abc, one step back is column -1; with nothing to delete
        // it stays at 0.
        std::string m_sOutput;
    } cases[] = {
        {"backspace then d", "abc", "\bd\n", "abd", cursorAt(-1, 0) + " " + cursorAt(-1, 0) + "d"},
        {"backspace on an empty line", "", "\b\n", "", cursorAt(0, 0) + " " + cursorAt(0, 0)},
        {"tab is ignored", "abc", "\t\n", "abc", ""},
        {"carriage return ends", "", "x\ry\n", "x", "x"},
        {"blank and punctuation", "", "a b,c!\n", "a b,c!", "a b,c!"},
        {"controls ignored", "", std::string("\x01\x1b\x7f" "z\n"), "z", "z"},
        {"UTF-8 taken whole", "", "gr\xc3\xbc\xc3\x9f\n", "gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f"},
        {"end of input keeps the keys", "de", "fg", "defg", "fg"},
        {"end of input at once", "dflt", "", "dflt", ""},
    };
    for (const CaseT& c : cases) {
        ConsoleStreamsT streams(c.m_sKeys);
        ConsoleT console;
        const JexStringC line =
            ngt_ConsoleInputC::GetLineEx(console.m_poOut, nullptr, nullptr, JexStringC(c.m_sDefault.c_str()));
        EXPECT_EQ(std::string(line.c_str()), c.m_sLine) << c.m_sName;
        EXPECT_EQ(streams.Output(), c.m_sOutput) << c.m_sName;
        // A fresh object has this flag set too, so an edit must leave the shared input object in
        // that state.
        EXPECT_TRUE(console.m_poIn->m_FlushInput) << c.m_sName;
    }
}

// Runs once per accepted key with the pointer the caller gave GetLineEx, here an int counter. The
// int argument is unused, so the screen shows the echo character whatever was typed.
void starEcho(ngt_ConsoleOutputC* p_poDisplay, int, void* p_pCount) {
    ++*static_cast<int*>(p_pCount);
    p_poDisplay->OutputVA("%c", p_poDisplay->GetEchoCharacter());
}

TEST(LineEditor, EchoesThroughTheCallback) {
    ConsoleStreamsT streams("pw\t1\n");
    ConsoleT console;
    int count = 0;
    const JexStringC line = ngt_ConsoleInputC::GetLineEx(console.m_poOut, starEcho, &count, JexStringC());
    EXPECT_STREQ(line.c_str(), "pw1");
    // p, w and 1 are counted; the tab is neither added nor echoed.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(streams.Output(), "***");
}

TEST(LineEditor, StopsAtTheLineEndAndLeavesTheRest) {
    ConsoleStreamsT streams("ab\ncd\n");
    ConsoleT console;
    EXPECT_STREQ(ngt_ConsoleInputC::GetLineEx(console.m_poOut, nullptr, nullptr, JexStringC()).c_str(), "ab");
    EXPECT_STREQ(ngt_ConsoleInputC::GetLineEx(console.m_poOut, nullptr, nullptr, JexStringC()).c_str(), "cd");
}

TEST(LineEditor, LongLines) {
    // Longer than the 4000-byte buffer of GetLine, whose cut at 3999 must not apply to the editor.
    const std::string keys(10000, 'k');
    ConsoleStreamsT streams(keys + "\n");
    ConsoleT console;
    EXPECT_EQ(std::string(ngt_ConsoleInputC::GetLineEx(console.m_poOut, nullptr, nullptr, JexStringC()).c_str()),
              keys);
}

}  // namespace
