// Saved credentials and their combined text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lsclib/lsc_PasswordC.h"

namespace {

std::string text(const JexStringC& s) { return std::string(s.c_str(), s.length()); }

}  // namespace

TEST(lsc_Password, CombinedTextBothWays) {
    const struct {
        const char* name;
        const char* password;
        const char* domain;
        const char* combined;
    } cases[] = {
        {"user", "secret", "server.example", "user;secret;server.example"},
        {"us;er", "pass", "dom", "us\\;er;pass;dom"},
        {"user", "pa\\ss", "dom", "user;pa\\\\ss;dom"},
        {"user", "p;w", "d;o\\m", "user;p\\;w;d\\;o\\\\m"},
        {"\\;", ";\\", "\\\\", "\\\\\\;;\\;\\\\;\\\\\\\\"},
        {"user", "", "", "user;;"},
        {"user", "secret", "", "user;secret;"},
        {"", "", "", ";;"},
        {"\xC3\xA9l\xC3\xA8ve", "\xE2\x82\xAC", "d", "\xC3\xA9l\xC3\xA8ve;\xE2\x82\xAC;d"},
    };
    for (const auto& c : cases) {
        const lsc_PasswordC written(c.name, c.password, c.domain);
        EXPECT_EQ(text(written.GetCombined()), c.combined) << c.combined;
        const lsc_PasswordC read{JexStringC(c.combined)};
        EXPECT_EQ(text(read.GetName()), c.name) << c.combined;
        EXPECT_EQ(text(read.GetPassword()), c.password) << c.combined;
        EXPECT_EQ(text(read.GetDomain()), c.domain) << c.combined;
        EXPECT_TRUE(read == written) << c.combined;
        EXPECT_FALSE(read != written) << c.combined;
    }
}

TEST(lsc_Password, MalformedTextsNeverAssert) {
    const struct {
        const char* combined;
        const char* name;
        const char* password;
        const char* domain;
    } cases[] = {
        {"", "", "", ""},
        {"only", "only", "", ""},
        {"name;pass", "name", "pass", ""},
        {"name;", "name", "", ""},
        {"a;b;c;d", "a", "b", "c;d"},
        {"a;b;c;", "a", "b", "c;"},
        {"a;b;c\\", "a", "b", "c"},
        {"a\\", "a", "", ""},
        {"\\", "", "", ""},
        {";;;", "", "", ";"},
        {"a\\;b", "a;b", "", ""},
    };
    for (const auto& c : cases) {
        lsc_PasswordC p{JexStringC("stale;stale;stale")};
        p.SetCombined(JexStringC(c.combined));
        EXPECT_EQ(text(p.GetName()), c.name) << c.combined;
        EXPECT_EQ(text(p.GetPassword()), c.password) << c.combined;
        EXPECT_EQ(text(p.GetDomain()), c.domain) << c.combined;
        // What is written back reads back the same.
        const lsc_PasswordC again(p.GetCombined());
        EXPECT_TRUE(again == p) << c.combined;
    }
}

TEST(lsc_Password, CopiesAndEquality) {
    lsc_PasswordC* source = new lsc_PasswordC("User", "pw", "dom");
    const lsc_PasswordC copy(*source);
    lsc_PasswordC assigned;
    assigned = *source;
    EXPECT_NE(copy.m_poParser, source->m_poParser);
    delete source;
    EXPECT_EQ(text(copy.GetCombined()), "User;pw;dom");
    EXPECT_EQ(text(assigned.GetCombined()), "User;pw;dom");
    lsc_PasswordC& alias = assigned;
    assigned = alias;
    EXPECT_EQ(text(assigned.GetCombined()), "User;pw;dom");

    EXPECT_FALSE(lsc_PasswordC("user", "pw", "dom") == lsc_PasswordC("User", "pw", "dom"));
    EXPECT_TRUE(lsc_PasswordC("user", "pw", "dom") != lsc_PasswordC("user", "PW", "dom"));
    EXPECT_TRUE(lsc_PasswordC("user", "pw", "dom") != lsc_PasswordC("user", "pw", "Dom"));
    lsc_PasswordC empty;
    EXPECT_TRUE(empty == lsc_PasswordC("", "", ""));
    empty.SetName("n");
    empty.SetPassword("p");
    empty.SetDomain("d");
    EXPECT_EQ(text(empty.GetCombined()), "n;p;d");
    EXPECT_EQ(lsc_PasswordC::LSC_SUCCESS, 0);
    EXPECT_EQ(lsc_PasswordC::LSC_FAILED, 1);
    EXPECT_EQ(lsc_PasswordC::LSC_END_OF_LIST, 2);
}

TEST(lsc_Parser, FieldsAndOtherCharacters) {
    const lsc_ParserC parser('|', '%');
    EXPECT_EQ(text(parser.Escape(JexStringC("a|b%c;d\\"))), "a%|b%%c;d\\");
    JexStringC rest("x%|y|z%%|w");
    EXPECT_EQ(text(parser.Unescape(rest, true)), "x|y");
    EXPECT_EQ(text(rest), "z%%|w");
    EXPECT_EQ(text(parser.Unescape(rest, true)), "z%");
    EXPECT_EQ(text(rest), "w");
    EXPECT_EQ(text(parser.Unescape(rest, false)), "w");
    EXPECT_EQ(text(rest), "");
    const lsc_ParserC standard;
    EXPECT_EQ(standard.c_cDelimiter, ';');
    EXPECT_EQ(standard.c_cEscaper, '\\');
    // The class constants bind to references like any other object.
    EXPECT_EQ(lsc_PasswordC::c_cDelimiter, standard.c_cDelimiter);
    EXPECT_EQ(std::max(lsc_PasswordC::c_cEscaper, lsc_PasswordC::c_cDelimiter), '\\');
}
