// The wildcard directory listing over a temporary tree: wildcards in the last
// and in a middle component, letter case, patterns without wildcards, a
// relative pattern, and one object expanding twice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tracker/trklib/WildCardDirectoryListingC.h"
#include "tracker/trklib/tests/TrkPrefTestSupport.h"

using trktest::u8;

namespace {

// Builds a small tree of directories and files in a temporary folder and compares what the listing
// finds there with exact lists of paths. The fixture makes the tree anew for each test, and
// expand() runs one pattern and returns the matches sorted. The tests look at the matches
// themselves, at the lines logged on the way, and at a listing object used several times.
typedef std::vector<std::string> ListT;

class WildCardListingTest : public ::testing::Test, public trktest::PrefEnvT {
  protected:
    void SetUp() override {
        // Parents stand before their children, because mkdir makes one level at a time.
        for (const char* d : {"apps", "apps/app1", "apps/app1/lib", "apps/app1/lib/deep",
                              "apps/App2", "apps/App2/lib", "apps/app3", "apps/other",
                              "apps/other/lib", "apps/appfile.d", "Mixed", "Mixed/Case"}) {
            ASSERT_EQ(0, mkdir(m_tree.file(d).c_str(), 0755)) << d;
        }
        // A file whose name matches is not a directory.
        ASSERT_TRUE(cmntest::writeFile(m_tree.file("apps/app4"), "x"));
        ASSERT_TRUE(cmntest::writeFile(m_tree.file("apps/app3/lib"), "not a directory"));
    }
    // The call has to return 0 even when nothing matches: an empty result is not an error. A null
    // list counts as empty as well.
    ListT expand(WildCardDirectoryListingC& p_Listing, const std::string& p_Pattern) {
        EXPECT_EQ(0, p_Listing.listAll(u8(p_Pattern.c_str())));
        ListT out;
        FileNameArrayC* found = p_Listing.MatchedDirectoryList();
        for (size_t i = 0; found != nullptr && i < found->size(); ++i) {
            out.push_back(trktest::bytes((*found)[i]->getPath()));
        }
        // Directories are read in no fixed order, so the matches are sorted before comparing. The
        // order is by byte, capitals first, which is why App2 stands before app1 in the expected
        // lists.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string at(const std::string& p_Name) { return m_tree.path() + "/" + p_Name; }

    cmntest::TempDirT m_tree;
};

TEST_F(WildCardListingTest, Patterns) {
    const struct {
        std::string m_pattern;
        ListT m_found;
    } rows[] = {
        {at("apps/app*"), {at("apps/App2"), at("apps/app1"), at("apps/app3"), at("apps/appfile.d")}},
        {at("apps/app?"), {at("apps/App2"), at("apps/app1"), at("apps/app3")}},
        {at("apps/*/lib"), {at("apps/App2/lib"), at("apps/app1/lib"), at("apps/other/lib")}},
        {at("apps/*/lib/*"), {at("apps/app1/lib/deep")}},
        {at("APPS/APP*/LIB"), {at("apps/App2/lib"), at("apps/app1/lib")}},
        {at("mixed/c?se"), {at("Mixed/Case")}},
        {at("apps/none*"), {}},
        {at("nowhere/*"), {}},
        // Without wildcards: the pattern itself, whether it exists or not.
        {at("apps/app1"), {at("apps/app1")}},
        {at("does/not/exist"), {at("does/not/exist")}},
        {"relative/dir", {"relative/dir"}},
    };
    for (const auto& row : rows) {
        WildCardDirectoryListingC listing;
        EXPECT_EQ(row.m_found, expand(listing, row.m_pattern)) << row.m_pattern;
    }
}

TEST_F(WildCardListingTest, LogsWhatItDoes) {
    trktest::LogCaptureT log;
    WildCardDirectoryListingC listing;
    // A relative pattern with a wildcard finds nothing but still returns 0. Only the log tells it
    // apart from a pattern without matches.
    EXPECT_EQ(ListT{}, expand(listing, "rel*/x"));
    EXPECT_EQ(ListT{at("apps/app1")}, expand(listing, at("apps/app1")));
    EXPECT_EQ(ListT{at("Mixed/Case")}, expand(listing, at("MIXED/CASE*")));
    const std::string text = log.text();
    const size_t searching =
        text.find("Searching directories that matches 'rel*/x' wild card directory path");
    const size_t relative = text.find("Relative wild card directory path 'rel*/x' not supported");
    EXPECT_NE(std::string::npos, searching) << text;
    EXPECT_NE(std::string::npos, relative) << text;
    // Both positions were checked against npos above. The search is announced before the pattern
    // is refused.
    EXPECT_LT(searching, relative);
    // The log holds all three expansions, so this covers the second one, whose pattern is the only
    // one to name apps/app1.
    EXPECT_EQ(std::string::npos, text.find("apps/app1")) << "nothing logged without wildcards";
    // The line carries the directory as spelled on disk and the pattern as it was given, so the
    // two differ in case here.
    EXPECT_NE(std::string::npos, text.find("Found directory '" + at("Mixed/Case") + "' that matches '" +
                                           at("MIXED/CASE*") + "' wild card directory path"))
        << text;
}

TEST_F(WildCardListingTest, EachListingStartsAfresh) {
    // One object serves all three patterns, and each result must hold its own matches only. The
    // last has no wildcard, so that path too must drop what the earlier searches found.
    WildCardDirectoryListingC listing;
    EXPECT_EQ((ListT{at("apps/App2/lib"), at("apps/app1/lib")}), expand(listing, at("apps/app*/lib")));
    EXPECT_EQ((ListT{at("apps/other")}), expand(listing, at("apps/o*")));
    EXPECT_EQ((ListT{at("x/y")}), expand(listing, at("x/y")));
}

}  // namespace
