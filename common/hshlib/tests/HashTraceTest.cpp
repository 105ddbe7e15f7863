// The hash tables' trace switch and their trace lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/cmnlib/task/tests/TaskTestUtil.h"
#include "common/hshlib/HashTrace.h"
#include "common/hshlib/tests/HashTestUtil.h"
#include "common/trclib/DevTrace.h"
#include "common/trclib/TraceC.h"

namespace {

using hashtest::IntElemC;
using hashtest::IntTblC;
using tasktest::ChecksC;
using tasktest::inChild;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(HashTraceTest, StateCountsItsUsers) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  c.ok(HashTraceFlags_p == nullptr, "none at first");
                  c.ok(HashTblC::HtInitialise() && HashTblC::HtInitialise(), "made");
                  c.eq(2, HashTraceFlagsCnt, "two users");
                  HashTblC::HtFinalise();
                  c.ok(HashTraceFlags_p != nullptr, "kept for the other user");
                  HashTblC::HtFinalise();
                  c.ok(HashTraceFlags_p == nullptr, "deleted with the last");
                  char bad[] = "A-3";
                  c.ok(!HashTblC::HtParseTrace(bad, true), "a syntax error");
                  char spec[] = "t0-5";
                  c.ok(HashTblC::HtParseTrace(spec, true), "parsed");
                  c.ok(HashTraceOn('t', 5) && !HashTraceOn('t', 6) && !HashTraceOn('e', 0),
                       "levels");
              }));
}

TEST(HashTraceTest, OperationsWriteTheirLines) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            unsetenv("SXTRACETIME");
            tasktest::TempDirT dir;
            TrcFile(dir.file("t").c_str());
            char spec[] = "te";
            c.ok(HashTblC::HtParseTrace(spec, true), "parsed");
            {
                IntTblC table(false);
                IntElemC e(5);
                table.HtAdd(&e, nullptr);
                table.find(5);
                table.find(6);
                table.erase(5);
                table.HtInsert(&e);
                table();
                table.HtDeleteElement(&e);
            }
            const std::string text = tasktest::readFile(dir.file("t"));
            const std::string offset = std::to_string(hashtest::intKeyOffset());
            for (const std::string part : {
                     "HashTblC::HashTblC(" + offset + ", 0, 0x0000000000000000, 34)\n",
                     std::string("HashElementC::HashElementC(link_p = 0x0000000000000000)\n"),
                     std::string("HashTblC::Add(body_p = 0x"),
                     std::string("HashTblC::Adding into empty chain 5.\n"),
                     std::string("HashTblC::Find: looking in chain 5:\n"),
                     std::string("HashTblC::Find: found 0x"),
                     std::string("HashTblC::Find: not found\n"),
                     std::string("HashTblC::Entry being deleted from the head of the chain.\n"),
                     std::string("HashTblC::HtInsert(body_p = 0x"),
                     std::string("Inserting into empty chain.\n"),
                     std::string("HashTblC::operator() called with: it_slot = -1"),
                     std::string("HashTblC::HtExpandTable: this = 0x"),
                     std::string("HashTblC::HtContractTable: this = 0x"),
                     std::string("HashTblC::~HashTblC(): this = 0x"),
                     std::string("HashTblC:: 0x"),
                     std::string(" links to HashTblC 0x"),
                 }) {
                c.ok(has(text, part), "traced: " + part);
            }
            HashTblC::HtFinalise();
        }));
}

}  // namespace
