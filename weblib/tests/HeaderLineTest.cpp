// test-unit: alone (file-local names shared with other tests)
// Header-form lines: parsing into name, value and tags, regeneration, the
// tag operations, the "length" tag, icons and the expansion of variables
// and commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"
#include "weblib/WebErrors.h"
#include "weblib/WebHdrC.h"
#include "weblib/WebIconC.h"
#include "weblib/tests/Reports.h"

namespace {

// Parses header-form lines into name, value and tags and checks the text regenerated from them,
// along with tag edits, the length tag, icons and variable expansion. tagsOf and regenerated turn
// a parsed line into strings, so tables can compare whole results at once. The expansion tests
// read variables from the environment of the current context, which must exist before they run,
// and their fixture fills and clears it.
StringC s(const char* t) { return StringC(t, StringC::CC_SYS8); }

std::string tagsOf(const WebHdrC& h) {
    std::string out;
    for (int32_t i = 0; i < h.Tags().num_elem; ++i) {
        const WebTagT& t = h.Tags().value[i];
        // A tag without a value prints as [t], so it can be told from one with an empty value,
        // [t=].
        out += std::string("[") + t.tag + (t.val != nullptr ? std::string("=") + t.val : "") + "]";
    }
    return out;
}

std::string regenerated(WebHdrC& h) {
    // Calculate has to run first, as Line returns the text it builds.
    h.Calculate();
    return h.Line() != nullptr ? h.Line() : "";
}

TEST(HeaderLine, ParsesAndRegenerates) {
    struct CaseT {
        const char* m_text;
        const char* m_name;
        const char* m_value;  // null: none
        const char* m_tags;
        const char* m_line;
        std::vector<ErrorT> m_reports;
    };
    // A line that ends after the colon has a null value and counts as an error, while an empty
    // value before a semicolon or in quotes is an empty string and is written back as "". A tag
    // that cannot be parsed is reported and dropped, and parsing goes on with the next one; empty
    // pieces vanish without a report. Quotes come back where the text needs them, as for 5-1 but
    // not for 5.1.
    const CaseT cases[] = {
        {"File: \"my file.txt\"; size=10; MD5 = abc", "File", "my file.txt", "[size=10][MD5=abc]",
         "File: \"my file.txt\"; size = 10; MD5 = abc", {}},
        {"Title: Foo ; x", "Title", "Foo", "[x]", "Title: Foo; x", {}},
        {"Title:", "Title", nullptr, "", "Title: ", {}},
        {"Title:    ", "Title", nullptr, "", "Title: ", {}},
        {"Title: ;a=1", "Title", "", "[a=1]", "Title: \"\"; a = 1", {}},
        {"Title: \"\"", "Title", "", "", "Title: \"\"", {}},
        {"Registry: x; a b=1; c=2", "Registry", "x", "[c=2]", "Registry: x; c = 2",
         {c_errWebCannotParseTag}},
        {"Title: \"a\\tb\"", "Title", "a\tb", "", "Title: \"a\\tb\"", {}},
        {"Format: 5.1", "Format", "5.1", "", "Format: 5.1", {}},
        {"Format: 5-1", "Format", "5-1", "", "Format: \"5-1\"", {}},
        {"Title: \"open", "Title", "open", "", "Title: open", {}},
        {"Title: \"q\" junk; t = \"v;w\"", "Title", "q", "[t=v;w]", "Title: q; t = \"v;w\"", {}},
        {"Title: a; t=", "Title", "a", "[t]", "Title: a; t", {}},
        {"Title: a; \"my tag\" = 1", "Title", "a", "[my tag=1]", "Title: a; \"my tag\" = 1", {}},
        {" Pad : v", " Pad ", "v", "", " Pad : v", {}},
        {"File: a; ; =5; \"\"; b", "File", "a", "[b]", "File: a; b", {}},
    };
    for (const CaseT& c : cases) {
        webtest::ReportsSeenC seen;
        WebHdrC h(c.m_text);
        ASSERT_NE(h.Name(), nullptr) << c.m_text;
        EXPECT_STREQ(h.Name(), c.m_name) << c.m_text;
        if (c.m_value == nullptr) {
            EXPECT_EQ(h.Value(), nullptr) << c.m_text;
            EXPECT_TRUE(h.Error()) << c.m_text;
        } else {
            ASSERT_NE(h.Value(), nullptr) << c.m_text;
            EXPECT_STREQ(h.Value(), c.m_value) << c.m_text;
        }
        EXPECT_EQ(tagsOf(h), c.m_tags) << c.m_text;
        EXPECT_EQ(regenerated(h), c.m_line) << c.m_text;
        EXPECT_EQ(seen.codes(), c.m_reports) << c.m_text;
    }
}

TEST(HeaderLine, NoColonMeansNoName) {
    WebHdrC h("no colon here");
    EXPECT_TRUE(h.Empty());
    WebHdrC e("");
    EXPECT_TRUE(e.Empty());
}

TEST(HeaderLine, LineTypesByName) {
    struct CaseT {
        const char* m_text;
        WebLineTypeT m_type;
    };
    // Names match in either letter case, and names without a type of their own, such as Title,
    // become LINE_HEADER.
    const CaseT cases[] = {
        {"Execute: x", LINE_EXECUTE},   {"preference: x", LINE_PREFERENCE},
        {"Group: x", LINE_GROUP},       {"Environment: x", LINE_ENVIRONMENT},
        {"REGISTRY: x", LINE_REGISTRY}, {"Font: x", LINE_FONT},
        {"AppDir: x", LINE_APPDIR},     {"Installer: x", LINE_INSTALLER},
        {"InstExecute: x", LINE_INST_EXECUTE}, {"UserDomain: x", LINE_USER_DOMAIN},
        {"Directory: x", LINE_DIRECTORY}, {"Service: x", LINE_SERVICE},
        {"Title: x", LINE_HEADER},      {"Reboot: x", LINE_HEADER},
    };
    for (const CaseT& c : cases) EXPECT_EQ(WebHdrC(c.m_text).Type(), c.m_type) << c.m_text;
    // Pins the numeric values, so an enumerator inserted further up makes this fail.
    EXPECT_EQ(LINE_SERVICE, 17);
    EXPECT_EQ(LINE_FILE, 6);
}

TEST(HeaderLine, LengthTag) {
    struct CaseT {
        const char* m_text;
        int64_t m_length;
        bool m_reported;
    };
    // Reading stops at the first character that is not a digit, so 12abc gives 12. The largest
    // 64-bit value is accepted; one more, a negative number or an empty value is reported and
    // gives 0.
    const CaseT cases[] = {
        {"File: a; length=", 0, true},
        {"File: a; length=12abc", 12, false},
        {"File: a; length= 40", 40, false},
        {"File: a; length=9223372036854775807", INT64_MAX, false},
        {"File: a; length=9223372036854775808", 0, true},
        {"File: a; length=99999999999999999999999", 0, true},
        {"File: a; length=-5", 0, true},
    };
    for (const CaseT& c : cases) {
        webtest::ReportsSeenC seen;
        WebHdrC h(c.m_text);
        EXPECT_EQ(h.EntryLength(), c.m_length) << c.m_text;
        EXPECT_EQ(seen.all().size(), c.m_reported ? 1u : 0u) << c.m_text;
        if (c.m_reported) {
            EXPECT_EQ(seen.all()[0].m_code, c_errWebCannotRead);
            // The message names the line's own name, File, not its value a.
            EXPECT_EQ(seen.all()[0].m_text, "Cannot read length of item \"File\"");
        }
    }
}

TEST(HeaderLine, TagOperations) {
    WebHdrC h("Registry: x; key=a; name=b");
    h.AddTag("KEY", "c");
    // The new tag replaces key in place, ignoring case, and brings its own spelling.
    EXPECT_EQ(tagsOf(h), "[KEY=c][name=b]");
    EXPECT_STREQ(h.GetTag("Name"), "b");
    h.AddTag("redundant", nullptr);
    EXPECT_TRUE(h.Redundant());
    h.DeleteTag("key");
    EXPECT_EQ(tagsOf(h), "[name=b][redundant]");
    for (int i = 0; i < 30; ++i) h.AddTag(("t" + std::to_string(i)).c_str(), "v");
    // Two tags were left, and 30 more make 32, which forces the tag array to grow along the way.
    EXPECT_EQ(h.Tags().num_elem, 32);
    EXPECT_GE(h.tags_allocated, 32u);
    WebHdrC other("Registry: y; name=z; extra=1");
    h.MergeTags(&other);
    // Merging adds missing tags but leaves existing ones alone, so name stays b and not z.
    EXPECT_STREQ(h.GetTag("name"), "b");
    EXPECT_STREQ(h.GetTag("extra"), "1");
    h.MergeTags(nullptr);
}

TEST(HeaderLine, CopiesFromAHeaderDescription) {
    WebTagT tags[] = {{const_cast<char*>("a"), const_cast<char*>("1")},
                      {const_cast<char*>("b"), nullptr}};
    WebHeaderT desc{const_cast<char*>("Group"), const_cast<char*>("Tools"), {2, tags}};
    WebHdrC h(&desc);
    // The type is derived from the name, just as it is for parsed text.
    EXPECT_EQ(h.Type(), LINE_GROUP);
    EXPECT_EQ(regenerated(h), "Group: Tools; a = 1; b");
}

TEST(Icon, ReportsMissingNameAndEmptyGroupOrCommand) {
    {
        webtest::ReportsSeenC seen;
        // The empty group is reported, but the missing command is not.
        WebIconC icon("Icon: Editor; group=", nullptr);
        EXPECT_EQ(icon.Type(), LINE_ICON);
        ASSERT_EQ(seen.all().size(), 1u);
        EXPECT_EQ(seen.all()[0].m_code, c_errWebCannotRead);
        EXPECT_EQ(seen.all()[0].m_text, "Cannot read group of item \"Editor\"");
    }
    {
        webtest::ReportsSeenC seen;
        WebIconC icon("Icon: ; group=x", nullptr);
        EXPECT_EQ(seen.codes(), std::vector<ErrorT>{c_errWebNoName});
    }
    {
        webtest::ReportsSeenC seen;
        // Both tags are empty, yet there is one report: checking ends at the first bad tag, and
        // command comes before group.
        WebIconC icon("Icon: Ed; command=; group=", nullptr);
        ASSERT_EQ(seen.all().size(), 1u);
        EXPECT_EQ(seen.all()[0].m_text, "Cannot read command of item \"Ed\"");
    }
}

class ExpansionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        env().SetIfNotFixed(s("PROG"), s("/usr/bin/my tool"));
        env().SetIfNotFixed(s("WebDir"), s("/srv/app"));
        env().SetIfNotFixed(s("UploadPassword"), s("hunter2"));
    }
    // The environment outlives the test, so the variables are removed here to keep them from the
    // tests that follow.
    void TearDown() override {
        for (const char* n : {"PROG", "WebDir", "UploadPassword"}) env().Remove(s(n));
    }
    static env_EnvironmentI& env() { return SXContextC::Current().GetEnv(); }
    static std::string command(const char* text, bool old) {
        // ExpandCommand returns an array that the caller must release with delete[].
        std::unique_ptr<char[]> out(WebHdrC::ExpandCommand(text, old));
        return out.get();
    }
};

TEST_F(ExpansionTest, CommandArgumentsAreExpandedAndQuoted) {
    // The program path contains a space and so gets quotes. OPT is not set: $(!OPT) drops the
    // whole argument, while $(OPT) leaves an empty one.
    EXPECT_EQ(command("$(PROG) -x $(!OPT)", true), "\"/usr/bin/my tool\" -x");
    EXPECT_EQ(command("$(PROG) -x $(OPT)", true), "\"/usr/bin/my tool\" -x \"\"");
}

TEST_F(ExpansionTest, ValuesAndTagsOnce) {
    WebHdrC h("Execute: $(WebDir)/run; directory=$WebDir; other=$WebDir");
    h.ExpandTags(0);
    EXPECT_STREQ(h.Value(), "/srv/app/run");
    EXPECT_STREQ(h.GetTag("directory"), "/srv/app");
    // The directory tag is expanded even without parentheses, but the same text in the tag other
    // stays as it is.
    EXPECT_STREQ(h.GetTag("other"), "$WebDir");
    EXPECT_EQ(h.Expanded(), WebLineC::c_nExpanded);
    h.SetValue("$(WebDir)");
    // The line is already marked as expanded, so this second call leaves the new value untouched.
    h.ExpandTags(0);
    EXPECT_STREQ(h.Value(), "$(WebDir)");
}

TEST_F(ExpansionTest, SecretVariablesExpandToNothingAndAreNotMarked) {
    WebHdrC h("Title: pw=$(UploadPassword); cmd = \"x $(uploadpassword) $UploadPassword\"");
    h.ExpandTags(0);
    EXPECT_STREQ(h.Value(), "pw=");
    // The name is matched without regard to case. The removed variable leaves two spaces behind,
    // and the form without parentheses is not expanded in this tag.
    EXPECT_STREQ(h.GetTag("cmd"), "x  $UploadPassword");
    EXPECT_EQ(command("run $(UploadPassword)", true), "run \"\"");
    h.Calculate();
    EXPECT_EQ(std::string(h.Line()).find("hunter2"), std::string::npos);
}

TEST(HeaderLine, WriteOfAnExpandedLineEscapesDollarAndPercent) {
    WebHdrC h("Title: a$b%c");
    // Setting the mark by hand avoids a real expansion, so no variables are needed. For a marked
    // line, Write turns $ into $$ and % into $%.
    h.Expanded() = WebLineC::c_nExpanded;
    char* buf = nullptr;
    size_t size = 0;
    FILE* fp = open_memstream(&buf, &size);
    ASSERT_TRUE(h.Write(fp, '\n'));
    fclose(fp);
    EXPECT_EQ(std::string(buf, size), "Title: \"a$$b$%c\"\n");
    free(buf);
}

}  // namespace
