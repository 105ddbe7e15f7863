// Wildcard matching: the documented cases, an exhaustive comparison with the
// documented walk on short texts, and inputs that make backtracking blow up.
#include <gtest/gtest.h>

#include <string>

#include "common/file/FileNameC.h"
#include "common/file/tests/FileTestUtil.h"
#include "common/file/tests/WildcardReference.h"

using filetest::s;

namespace {

struct MatchCaseT {
    const char* m_file;
    const char* m_pattern;
    bool m_matchCase;
    bool m_matches;
};

const MatchCaseT c_matches[] = {
    {"abc", "a*", true, true},
    {"abc", "*c", true, true},
    {"abc", "a?c", true, true},
    {"abc", "a*d", true, false},
    {"abc", "*.*", true, false},
    {"a.b.c", "*.*", true, true},
    {"", "*", true, true},
    {"", "**", true, true},
    {"ab", "a?c", true, false},
    {"ABC", "abc", true, false},
    {"ABC", "abc", false, true},
    {"ABC", "a*", false, true},
    {"", "", true, true},
    {"a", "", true, false},
    {"", "?", true, false},
    {"x", "**", true, true},
    {"abcabd", "*ab?", true, true},
    {"aaa", "a*a*a", true, true},
    {"aa", "a*a*a", true, false},
    {"mississippi", "*sip*", true, true},
    {"mississippi", "m*iss*ppi", true, true},
    {"mississippi", "m*iss*ppx", true, false},
    {"a/b", "a*b", true, true},  // separators are ordinary characters
    {"dir/file.txt", "*.txt", true, true},
    {"\xc3\xa9", "?", true, true},  // one character, two bytes
    {"\xc3\xa9x", "??", true, true},
    {"\xc3\xa9", "??", true, false},
    {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9", false, true},  // case folds beyond ASCII
    {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9", true, false},
    {"abc", "abc*", true, true},
    {"abc", "abcd*", true, false},
    {"abc", "*abc", true, true},
    {"abc", "?*?*?", true, true},
    {"ab", "?*?*?", true, false},
};

TEST(WildcardMatch, Table) {
    for (const MatchCaseT& c : c_matches) {
        SCOPED_TRACE(std::string(c.m_file) + " ~ " + c.m_pattern);
        EXPECT_EQ(FileNameC::wildcardMatch(s(c.m_file), s(c.m_pattern), c.m_matchCase) != 0,
                  c.m_matches);
        EXPECT_EQ(filetest::refMatch(filetest::refChars(c.m_file), 0,
                                     filetest::refChars(c.m_pattern), 0, c.m_matchCase),
                  c.m_matches);
    }
}

// Every text and pattern up to a few characters long over a small alphabet:
// the linear matcher agrees with the documented walk everywhere.
void allTexts(const std::string& alphabet, size_t maxLen, std::vector<std::string>& out) {
    out.push_back("");
    for (size_t begin = 0, len = 1; len <= maxLen; ++len) {
        size_t end = out.size();
        for (size_t i = begin; i < end; ++i) {
            for (char c : alphabet) out.push_back(out[i] + c);
        }
        begin = end;
    }
}

TEST(WildcardMatch, AgreesWithTheDocumentedWalkExhaustively) {
    std::vector<std::string> files;
    std::vector<std::string> patterns;
    allTexts("aAb", 5, files);
    allTexts("a*?A", 4, patterns);
    size_t mismatches = 0;
    for (const std::string& f : files) {
        const std::u32string fc = filetest::refChars(f);
        for (const std::string& p : patterns) {
            const std::u32string pc = filetest::refChars(p);
            for (bool matchCase : {true, false}) {
                bool got = FileNameC::wildcardMatch(s(f), s(p), matchCase) != 0;
                bool want = filetest::refMatch(fc, 0, pc, 0, matchCase);
                if (got != want && ++mismatches < 10) {
                    ADD_FAILURE() << "'" << f << "' ~ '" << p << "' case " << matchCase;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

// A backtracking matcher needs time exponential in the stars here; the
// linear one finishes at once.
TEST(WildcardMatch, ManyStarsAgainstALongName) {
    const std::string file(4000, 'a');
    std::string pattern;
    for (int i = 0; i < 40; ++i) pattern += "*a";
    EXPECT_TRUE(FileNameC::wildcardMatch(s(file), s(pattern), true));
    EXPECT_FALSE(FileNameC::wildcardMatch(s(file), s(pattern + "*b"), true));
    EXPECT_FALSE(FileNameC::wildcardMatch(s(file), s(pattern + "b"), false));
}

TEST(WildcardMatch, MatchBaseUsesTheLastComponentWithCase) {
    EXPECT_TRUE(FileNameC(s("/dir/file.txt")).matchBase(s("*.txt")));
    EXPECT_FALSE(FileNameC(s("/dir.txt/file")).matchBase(s("*.txt")));
    EXPECT_FALSE(FileNameC(s("/dir/FILE.TXT")).matchBase(s("*.txt")));
    EXPECT_TRUE(FileNameC(s("/dir/file.txt")).matchBase(s("file.???")));
    EXPECT_FALSE(FileNameC(s("/dir/file.txt")).matchBase(s("dir*")));
}

}  // namespace
