// The document node: its values from the root element and its value
// elements, the children in file order, self-update and self-patch.
#include <gtest/gtest.h>

#include "osdlib/tests/OsdTestSupport.h"
#include "weblib/web_Keywords.h"

namespace {

using osdtest::ReadT;
using osdtest::softpkg;

TEST(Document, ValuesOfTheRootAndItsValueElements) {
    // Mixes letter case and repeats TITLE: names match in any case, the second title replaces the
    // first, and the licence and splash come from HREF, not from element text.
    ReadT read(softpkg("<ABSTRACT>An abstract</ABSTRACT><License href=\"lic.txt\"/>"
                       "<TITLE>First</TITLE><title>Second</title><Corvane:Splash HREF=\"s.bmp\"/>",
                       "name=\"Pkg\" VERSION=\"1.2\" type=\"App\" Format=\"f\" HREF=\"h\""));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read.dump(),
              "name: \"Pkg\"\nversion: \"1.2\"\ntitle: \"Second\"\nself-update: 0\nself-patch: 0\n"
              "package: abstract=\"An abstract\" license=\"lic.txt\" splash=\"s.bmp\" type=\"App\" "
              "format=\"f\" href=\"h\"\n");
}

}  // namespace

namespace {

// One set of root attributes and the two answers expected for it.
struct SelfCaseT {
    const char* m_sAttributes;
    bool m_bSelfUpdate;
    bool m_bSelfPatch;
};

TEST(Document, SelfUpdateAndSelfPatch) {
    const std::string self = MRL_VAL_SELF_CAT;
    std::string upper = self;
    // Upper-cases only a to z, so the name can differ from the keyword in case alone and must
    // still count as self-update.
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const std::string selfName = "NAME=\"" + upper + "\"";
    // The flags go by presence, not by value: "false", "no" and an empty text each switch them on.
    // selfName must outlive the table, which keeps its c_str pointer.
    const SelfCaseT cases[] = {
        {"NAME=\"pkg\"", false, false},
        {selfName.c_str(), true, false},
        {"NAME=\"pkg\" SELFUPDATE=\"false\"", true, false},
        {"NAME=\"pkg\" selfpatch=\"no\"", false, true},
        {"SELFUPDATE=\"\" SELFPATCH=\"\"", true, true},
    };
    for (const SelfCaseT& c : cases) {
        ReadT read(softpkg("", c.m_sAttributes));
        ASSERT_NE(read.get(), nullptr) << c.m_sAttributes;
        EXPECT_EQ(read.get()->IsSelfUpdate() != 0, c.m_bSelfUpdate) << c.m_sAttributes;
        EXPECT_EQ(read.get()->IsSelfPatch() != 0, c.m_bSelfPatch) << c.m_sAttributes;
    }
}

TEST(Document, AnEmptyTitleIsPresentAndAbsentValuesAreNull) {
    ReadT read(softpkg("<TITLE></TITLE>", ""));
    ASSERT_NE(read.get(), nullptr);
    // Seeded with a dummy so that a getter which leaves the variable alone is noticed.
    const char* text = "x";
    EXPECT_TRUE(read.get()->GetTitle(text));
    EXPECT_STREQ(text, "");
    text = "x";
    EXPECT_FALSE(read.get()->GetName(text));
    EXPECT_EQ(text, nullptr);
    text = "x";
    EXPECT_FALSE(read.get()->GetAbstract(text));
    EXPECT_EQ(text, nullptr);
    // The title is a value of the document, not a child, so the iteration is empty.
    EXPECT_EQ(read.get()->begin(), read.get()->end());
}

TEST(Document, CatalogueName) {
    ReadT read(softpkg(""));
    ASSERT_NE(read.get(), nullptr);
    const char* text = "x";
    EXPECT_FALSE(read.get()->GetCatalogName(text));
    EXPECT_EQ(text, nullptr);
    // The catalogue name starts absent and comes from the setter; null clears it again.
    read.get()->SetCatalogName("cat");
    EXPECT_TRUE(read.get()->GetCatalogName(text));
    EXPECT_STREQ(text, "cat");
    read.get()->SetCatalogName(nullptr);
    EXPECT_FALSE(read.get()->GetCatalogName(text));
}

TEST(Document, TenThousandNestedElementsInATitle) {
    std::string body = "<TITLE>";
    // With TITLE around them the 9990 elements give 9991 levels below the root; text at the bottom
    // still belongs to the title.
    for (int i = 0; i < 9990; ++i) body += "<B>";
    body += "deep";
    for (int i = 0; i < 9990; ++i) body += "</B>";
    body += "</TITLE>";
    ReadT read(softpkg(body));
    ASSERT_NE(read.get(), nullptr);
    const char* title = nullptr;
    EXPECT_TRUE(read.get()->GetTitle(title));
    EXPECT_STREQ(title, "deep");
}

}  // namespace
