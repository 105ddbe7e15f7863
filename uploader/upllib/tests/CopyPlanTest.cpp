// The one rule of what may go out of a line of waiting copies: the kind of
// refusal, by the kind of copy, by its place in the line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "uploader/upllib/UplCopyPlan.h"

namespace {

// A line written as words, oldest first: F a full inventory, D a delta;
// after it ! refused for good, x cannot be sent, ~ failed for now; "u:"
// before it puts it in a second chain (another inventory type).
std::vector<UplLineCopyT> lineOf(const std::string& p_Words) {
    std::vector<UplLineCopyT> line;
    std::istringstream in(p_Words);
    std::string word;
    while (in >> word) {
        UplLineCopyT copy{UplCopyKindE::c_Delta, "machine", UplRefusalE::c_None};
        if (word.compare(0, 2, "u:") == 0) {
            copy.m_chain = "user";
            word = word.substr(2);
        }
        copy.m_kind = word[0] == 'F' ? UplCopyKindE::c_Full : UplCopyKindE::c_Delta;
        const char mark = word.size() > 1 ? word[1] : ' ';
        copy.m_refusal = mark == '!'   ? UplRefusalE::c_ForGood
                         : mark == 'x' ? UplRefusalE::c_Unsendable
                         : mark == '~' ? UplRefusalE::c_Passing
                                       : UplRefusalE::c_None;
        line.push_back(copy);
    }
    return line;
}

// The turns as letters: S send, H hold, X superseded.
std::string turnsOf(const std::vector<UplTurnE>& p_Turns) {
    std::string out;
    for (const UplTurnE turn : p_Turns) {
        out += turn == UplTurnE::c_Send ? 'S' : turn == UplTurnE::c_Hold ? 'H' : 'X';
    }
    return out;
}

TEST(CopyPlan, EachCopyIsSentHeldOrSuperseded) {
    const struct {
        const char* m_line;
        const char* m_turns;
    } cases[] = {
        // Nothing refused: everything goes, in its order.
        {"F D D", "SSS"},
        {"D D", "SS"},
        {"F D F D", "SSSS"},
        // Refused for good: tried once more; what its chain made after it
        // waits, up to a full inventory, which supersedes what it passes.
        {"F! D D", "SHH"},
        {"F! D D F", "XXXS"},
        {"F! D F D", "XXSS"},
        {"F D! D", "SSH"},
        {"F D! D F D", "SXXSS"},
        {"F D D!", "SSS"},
        {"F! D F!", "SHS"},
        {"F! D Fx", "SHH"},
        // Cannot be sent: it waits, and its chain waits behind it.
        {"Fx D", "HH"},
        {"Fx D F", "XXS"},
        {"F Dx D", "SHH"},
        {"F Dx D F", "SXXS"},
        {"F D Dx", "SSH"},
        // Failed for now: it stays in line, and nothing after it goes.
        {"F~ D F", "HHH"},
        {"F D~ D", "SHH"},
        {"F D D~", "SSH"},
        {"F~ u:F", "HH"},
        // Another chain is neither held nor superseded by this one's.
        {"F! u:D D", "SSH"},
        {"F! D u:F", "SHS"},
        {"u:Fx F D u:D", "HSSH"},
        {"u:Fx F D u:D u:F", "XSSXS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_turns, turnsOf(UplPlanLine(lineOf(c.m_line)))) << c.m_line;
    }
}

// A delta made now goes only where it would not wait: the run that would
// make it behind a copy that stays makes a full inventory instead.
TEST(CopyPlan, ADeltaMadeNowWouldWaitBehindACopyThatStays) {
    const struct {
        const char* m_line;
        bool m_waits;
    } cases[] = {
        {"", false},
        {"F D", false},
        {"F!", true},
        {"F D!", true},
        {"Fx D", true},
        {"F! D F", false},
        {"u:F!", false},
        {"F~", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_waits, UplDeltaWouldWait(lineOf(c.m_line), "machine")) << c.m_line;
    }
}

}  // namespace
