// Directive lines: recognition, evaluation against platform "linux" and GUI
// "motif", regeneration, and the section stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebCondC.h"
#include "weblib/WebErrors.h"
#include "weblib/tests/Reports.h"

namespace {

StringC s(const char* t) { return StringC(t, StringC::CC_SYS8); }

TEST(Condition, KindsAndExpressionTexts) {
    struct CaseT {
        const char* m_line;
        WebCondHashT m_kind;
        const char* m_text;  // null: none
        const char* m_regenerated;
    };
    // One character after "#if" and "#elif" is skipped whatever it is, so "#ifdef X" leaves "ef
    // X". After "#else" nothing is skipped, which is why "#elseif" gives the text "if" and "
    // extra" keeps both spaces; regeneration then drops that text.
    const CaseT cases[] = {
        {"#if OS == linux", HASH_IF, "OS == linux", "#if OS == linux"},
        {"#ifdef X", HASH_IF, "ef X", "#if ef X"},
        {"#elif A == b", HASH_ELIF, "A == b", "#elif A == b"},
        {"#elseif", HASH_ELSE, "if", "#else"},
        {"#else  extra", HASH_ELSE, "  extra", "#else"},
        {"#endif", HASH_ENDIF, "", "#endif"},
        {"#if", HASH_IF, "", "#if "},
        {"#pragma x", HASH_NULL, nullptr, "#pragma x"},
    };
    for (const CaseT& c : cases) {
        WebCondC cond(c.m_line, "linux", "motif");
        EXPECT_EQ(cond.Type(), LINE_CONDITIONAL);
        EXPECT_EQ(cond.HashType(), c.m_kind) << c.m_line;
        // Null and empty are told apart: an unknown directive has no text at all, while "#endif"
        // has an empty one.
        if (c.m_text == nullptr) {
            EXPECT_EQ(cond.Text(), nullptr) << c.m_line;
        } else {
            EXPECT_STREQ(cond.Text(), c.m_text) << c.m_line;
        }
        cond.Calculate();
        EXPECT_STREQ(cond.Line(), c.m_regenerated) << c.m_line;
    }
    EXPECT_STREQ(WebCondC::HashString[HASH_ENDIF], "#endif");
    EXPECT_STREQ(WebCondC::CondString[COND_TOK_SYMBOL], "$(");
    EXPECT_STREQ(WebCondC::CondString[COND_TOK_STRING], "");
}

class EvaluateTest : public ::testing::Test {
  protected:
    // The variables sit in the context's environment, which other tests share, so they are removed
    // after each test.
    void TearDown() override {
        for (const char* n : {"MODE", "UploadPassword"}) env().Remove(s(n));
    }
    static env_EnvironmentI& env() { return SXContextC::Current().GetEnv(); }
};

TEST_F(EvaluateTest, Expressions) {
    // The capital letter matters: the cases compare with "full", so they also show that variable
    // values match without regard to case.
    env().SetIfNotFixed(s("MODE"), s("Full"));
    // The variable does have a value, so a case that finds it equal to "" shows that the value is
    // withheld, not that it was absent.
    env().SetIfNotFixed(s("UploadPassword"), s("hunter2"));
    struct CaseT {
        const char* m_line;
        bool m_value;
        bool m_malformed;
    };
    // A lone operand is malformed, and so is anything left over after a complete comparison. A
    // bare 5.1 is refused, while the quoted one is an ordinary string that merely differs.
    const CaseT cases[] = {
        {"#if OS == linux", true, false},
        {"#if os == LINUX", true, false},
        {"#if linux == OS", false, false},
        {"#if !(OS == mac) && GUIType != pm", true, false},
        {"#if OS == 5.1", false, true},
        {"#if OS == \"5.1\"", false, false},
        {"#if \"linux\" == \"LINUX\"", true, false},
        {"#if OS", false, true},
        {"#if (OS == linux", false, true},
        {"#if OS == linux extra", false, true},
        {"#if OS == mac || GUIType == motif", true, false},
        {"#if OS == mac || OS == linux && GUIType == pm", false, false},
        {"#if $(MODE) == full", true, false},
        {"#if $(ABSENT) == full", false, false},
        {"#if $(ABSENT) == \"\"", true, false},
        {"#if $(UploadPassword) == hunter2", false, false},
        {"#if $(UploadPassword) == \"\"", true, false},
        {"#if \"$(MODE)\" == full", true, false},
        {"#if \"$(UploadPassword)\" == \"\"", true, false},
        {"#if $(MODE == x", false, true},
    };
    for (const CaseT& c : cases) {
        // Made anew for each case and before Evaluate, so that the reports checked below belong to
        // this case.
        webtest::ReportsSeenC seen;
        WebCondC cond(c.m_line, "linux", "motif");
        EXPECT_EQ(cond.Evaluate() != 0, c.m_value) << c.m_line;
        // A malformed expression and a false one both evaluate to false; only the report separates
        // them.
        EXPECT_EQ(seen.codes(), c.m_malformed ? std::vector<ErrorT>{c_errWebBadExpression}
                                              : std::vector<ErrorT>{})
            << c.m_line;
    }
}

TEST_F(EvaluateTest, DeepNestingIsMalformedNotACrash) {
    webtest::ReportsSeenC seen;
    const std::string line = "#if " + std::string(100000, '!') + "OS == linux";
    WebCondC cond(line.c_str(), "linux", "motif");
    EXPECT_FALSE(cond.Evaluate());
    std::string chain = "#if OS == linux";
    // Each added comparison is true, so the false expected below must come from refusing the long
    // chain and not from one of its parts.
    for (int i = 0; i < 5000; ++i) chain += " && OS == linux";
    WebCondC longChain(chain.c_str(), "linux", "motif");
    EXPECT_FALSE(longChain.Evaluate());
    // One report for each of the two expressions.
    EXPECT_EQ(seen.all().size(), 2u);
}

TEST(ConditionStack, PushHoldsThirtySectionsAndPopKeepsTheBase) {
    WebCondStackC stack;
    // The base entry takes the first of 31 places, so thirty sections fit above it; the next push
    // fails and leaves index at 31.
    ASSERT_TRUE(stack.Push(HASH_NULL));
    EXPECT_TRUE(stack.Including());
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(stack.Push(HASH_IF)) << i;
    EXPECT_FALSE(stack.Push(HASH_IF));
    EXPECT_EQ(stack.index, 31);
    // Including follows the kind on top: the checks expect HASH_ELIF and HASH_ENDIF to exclude,
    // HASH_NULL and HASH_ELSE to include.
    stack.Poke(HASH_ELIF);
    EXPECT_FALSE(stack.Including());
    stack.SetDone();
    EXPECT_TRUE(stack.Done());
    // Forty pops meet 31 entries; the surplus ones must leave the base in place, so index ends at
    // 1.
    for (int i = 0; i < 40; ++i) stack.Pop();
    EXPECT_EQ(stack.index, 1);
    EXPECT_EQ(stack.Peek(), HASH_NULL);
    stack.Poke(HASH_ENDIF);
    EXPECT_FALSE(stack.Including());
    stack.Poke(HASH_ELSE);
    EXPECT_TRUE(stack.Including());
}

}  // namespace
