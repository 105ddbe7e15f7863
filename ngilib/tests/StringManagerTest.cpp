// String managers: plain formats, catalogue lookups with default records,
// a process catalogue whose text keeps its '%'.
#include <gtest/gtest.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/ErrModuleCat.h"
#include "common/error/api/Error.h"
#include "common/error/tests/tools/CatalogWriter.h"
#include "ngilib/ngi_StringManagerC.h"
#include "ngilib/ngi_StringManagerWithCatalogC.h"
#include "sxklib/sxk_StringTruncatorI.h"

namespace {

// Would empty any text it was applied to, so the full texts expected below show that forming a
// string only stores the truncator.
class CutT : public sxk_StringTruncatorI {
public:
    void Truncate(const char*, char* p_sOut, int) override { p_sOut[0] = '\0'; }
};

// The catalogue settings belong to the whole process, so they are set before and after each test
// and not just where a test changes them.
class StringManagerTest : public ::testing::Test {
protected:
    // With the module catalogue off, a text comes from the process catalogue, the system's strings
    // or the default record passed in the call, not from whatever is installed on the machine.
    void SetUp() override { ErrDisableModuleCat(); }
    void TearDown() override { ErrSetCat(""); }
    void useProcessCatalog(const std::vector<errtest::CatalogEntryT>& entries) {
        const std::string path = m_dir.file("process.cat");
        // ASSERT leaves only this helper, not the test that called it, so after a failure here the
        // test goes on and its own checks fail too.
        ASSERT_TRUE(errtest::writeCatalog(path, entries));
        ASSERT_EQ(ErrSetCat(path.c_str()), 0);
    }
    cmntest::TempDirT m_dir;
    ngi_StringManagerC m_manager;
};

TEST_F(StringManagerTest, PlainFormatsAndDefaultRecords) {
    CutT truncator;
    // With set and message both 0 the text is a plain format, and a null one gives an empty
    // string. Otherwise the text is a default record, whose fields are divided by \001 and whose
    // last field is the format: "QUERY: %1$s" with "Heading" gives "QUERY: Heading". It is used
    // only when no catalogue has the number.
    struct CaseT {
        int set, msg;
        const char* text;
        const char* argument;
        const char* expected;
    } cases[] = {
        {0, 0, "%s\n", "line", "line\n"},
        {0, 0, "%1$s and %1$s", "twice", "twice and twice"},
        {0, 0, nullptr, "ignored", ""},
        {0x62, 0x11, "\001\001i\001QUERY: %1$s", "Heading", "QUERY: Heading"},
        // Set 0 with a number is a code (the system's strings: 7 is E2BIG).
        {0, 7, "\001\001i\001Number %1$s", "seven", "Argument list too long"},
        // A code no catalogue holds falls back to the record.
        {0x62, 0x7F0, "\001\001i\001Number %1$s", "seven", "Number seven"},
        // An argument's '%' is kept as it stands.
        {0, 0, "%s", "100% done %d", "100% done %d"},
        {0x62, 0x15, "\001\001i\001%1$s", "50%s", "50%s"},
    };
    // Each row runs through both forms, the one that returns the string and the one that fills it
    // in and answers 0. They must agree on the text.
    for (const CaseT& c : cases) {
        ngi_OutputStringC formed = m_manager.FormOutputString(&truncator, c.set, c.msg, c.text, c.argument);
        EXPECT_STREQ(formed.GetText(), c.expected) << c.expected;
        EXPECT_EQ(formed.GetTruncator(), &truncator);

        ngi_OutputStringC out;
        EXPECT_EQ(m_manager.FormOutputString(&out, &truncator, c.set, c.msg, c.text, c.argument), 0);
        EXPECT_STREQ(out.GetText(), c.expected);
    }
}

TEST_F(StringManagerTest, CodeFormsAndNullOut) {
    // Set and message packed into one number: 0x62 is the set and 0x0E the message.
    const ErrorT code = 0xE062000E;
    ngi_OutputStringC byCode = m_manager.FormOutputString(nullptr, code, "\001\001i\001ERROR: %1$s", "x");
    EXPECT_STREQ(byCode.GetText(), "ERROR: x");
    // Starts with a text, to show that the result replaces it and is not added to it.
    ngi_OutputStringC out("old");
    EXPECT_EQ(m_manager.FormOutputString(&out, nullptr, code, "\001\001i\001ERROR: %1$s", "y"), 0);
    EXPECT_STREQ(out.GetText(), "ERROR: y");
    EXPECT_EQ(out.GetTruncator(), nullptr);
    // A null out formats, discards and answers 0.
    EXPECT_EQ(m_manager.FormOutputString(static_cast<ngi_OutputStringI*>(nullptr), nullptr, 0, 0, "%s", "z"), 0);
    EXPECT_EQ(m_manager.FormOutputString(static_cast<ngi_OutputStringI*>(nullptr), nullptr, code, "%1$s", "z"), 0);
}

// In a catalogue record "%%" stands for one percent sign, so the text is formatted exactly once:
// "100%%" becomes "100%". A second pass would take that single sign for the start of a new
// conversion.
TEST_F(StringManagerTest, ProcessCatalogueTextKeepsItsPercent) {
    useProcessCatalog({{0x62, 0x10, errtest::record({"", "i", "Nachricht 100%% %1$s"})},
                       {0x62, 0x11, errtest::record({"", "i", "50%% Frage"})}});
    EXPECT_STREQ(m_manager.FormOutputString(nullptr, 0x62, 0x10, "\001\001i\001MESSAGE: %1$s", "fertig").GetText(),
                 "Nachricht 100% fertig");
    // The record has no place for an argument, so "h" is simply left out.
    EXPECT_STREQ(m_manager.FormOutputString(nullptr, 0x62, 0x11, "\001\001i\001QUERY: %1$s", "h").GetText(),
                 "50% Frage");
    // The same through the manager with a catalogue name.
    ngi_StringManagerWithCatalogC withCatalog("ui.cat");
    // 0xE0620010 is set 0x62 and message 0x10 in one number, so it finds the first record above.
    EXPECT_STREQ(withCatalog.FormOutputString(nullptr, ErrorT(0xE0620010), "\001\001i\001MESSAGE: %1$s", "ok").GetText(),
                 "Nachricht 100% ok");
}

// The name and the catalogue are separate things. Clearing the name with SetCatalog(nullptr)
// leaves GetCatalog() at the process catalogue, whereas a manager built with a null name has no
// catalogue at all.
TEST_F(StringManagerTest, CatalogueNameIsRecordedAndOffered) {
    ngi_StringManagerWithCatalogC manager("first.cat");
    EXPECT_STREQ(manager.GetCatalogFilename(), "first.cat");
    EXPECT_EQ(manager.GetCatalog(), ErrGetCat());
    manager.SetCatalog(nullptr);
    EXPECT_EQ(manager.GetCatalogFilename(), nullptr);
    EXPECT_EQ(manager.GetCatalog(), ErrGetCat());
    manager.SetCatalog("second.cat");
    EXPECT_STREQ(manager.GetCatalogFilename(), "second.cat");

    ngi_StringManagerWithCatalogC none(nullptr);
    EXPECT_EQ(none.GetCatalogFilename(), nullptr);
    EXPECT_EQ(none.GetCatalog(), nullptr);
    // Plain formats need no catalogue, so a manager without one can still form them.
    EXPECT_STREQ(none.FormOutputString(nullptr, 0, 0, "%s", "still works").GetText(), "still works");
}

}  // namespace
