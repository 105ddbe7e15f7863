// Resolving relative URLs against a base.
#include <gtest/gtest.h>

#include <string>

#include "common/cmnlib/CombineURL.h"

namespace {

struct CombineCaseT {
    const char* m_url;
    const char* m_context;
    BooleanT m_canonicalize;
    const char* m_result;  // null for none
};

TEST(CombineURLTest, ResolvesAgainstTheContext) {
    const CombineCaseT cases[] = {
        {"x.html", "s://h/a/b.html#f", 1, "s://h/a/x.html"},
        {"../y", "s://h/a/b/c", 1, "s://h/a/y"},
        {"/z", "s://h/a/b", 0, "s://h/z"},
        {"t://o/p", "s://h/", 0, "t://o/p"},
        {"t://o/../p", "s://h/", 1, "t://o/../p"},  // absolute: taken as it is
        {"#top", "s://h/a/b#old", 0, "s://h/a/b#top"},
        {"x", "s://h", 0, "s://h/x"},  // no path: one is made
        {"#f", "s://h", 0, "s://h/#f"},
        {"../y", "s://h/a/b/c", 0, "s://h/a/b/../y"},
        {"./x/./y/.", "s://h/a/b", 1, "s://h/a/x/y"},
        {"../../..", "s://h/a/b/c", 1, "s://h"},
        {".hidden/..more", "s://h/a/b", 1, "s://h/a/.hidden/..more"},
        {"x", "", 0, "x"},
        {"x", nullptr, 0, "x"},
        {"", "s://h/a", 0, "s://h/a"},
        {nullptr, "s://h/a", 1, "s://h/a"},
        {"", "", 0, nullptr},
        {nullptr, nullptr, 0, nullptr},
        {":x", "s://h/a/b", 0, "s://h/a/:x"},        // ':' first: not absolute
        {"a/b:c", "s://h/d/e", 0, "s://h/d/a/b:c"},  // '/' before ':': not absolute
        {"c:d", "s://h/d/e", 0, "c:d"},
        {"q", "/local/dir/file", 0, "/local/dir/q"},  // no "//" at all
        {"q", "s://h/a//b/c", 0, "s://h/a//b/q"},
        // A "//" in the context's path is no authority.
        {"/z", "s://h:1//h:1/x", 0, "s://h:1/z"},
        {"/z", "s://h/a//b", 0, "s://h/z"},
        {"x#f", "s://h//b/c", 1, "s://h//b/x#f"},
        // Network-path references keep the context's scheme only.
        {"//o:2/p", "s://h:1/a/b", 0, "s://o:2/p"},
        {"//o:2/p/../q", "s://h/a", 1, "s://o:2/q"},
        {"//o", "s://h/a#f", 0, "s://o/"},
        {"//o/p", "s://h:1//h:1/x", 0, "s://o/p"},
        {"//o/p", "/local/dir", 0, "//o/p"},
    };
    for (const CombineCaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.m_url ? c.m_url : "(null)") << " @ "
                                        << (c.m_context ? c.m_context : "(null)"));
        char* result = CombineURL(c.m_url, c.m_context, c.m_canonicalize);
        if (c.m_result == nullptr) {
            EXPECT_EQ(nullptr, result);
        } else {
            ASSERT_NE(nullptr, result);
            EXPECT_STREQ(c.m_result, result);
        }
        delete[] result;
    }
}

TEST(CombineURLTest, DotDotNeverLeavesTheHost) {
    const CombineCaseT cases[] = {
        {"../../evil.example/x", "http://server/a/b", 1, "http://server/evil.example/x"},
        {"/../other/p", "http://server/a", 1, "http://server/other/p"},
        {"../x", "http://server/", 1, "http://server/x"},
    };
    for (const CombineCaseT& c : cases) {
        SCOPED_TRACE(c.m_url);
        char* result = CombineURL(c.m_url, c.m_context, c.m_canonicalize);
        EXPECT_STREQ(c.m_result, result);
        delete[] result;
    }
}

TEST(StrrstrTest, FindsTheLastOccurrence) {
    char hay[] = "a//b//c";
    char slashes[] = "//";
    char none[] = "xyz";
    char empty[] = "";
    EXPECT_EQ(hay + 4, Strrstr(hay, slashes));
    EXPECT_EQ(nullptr, Strrstr(hay, none));
    EXPECT_EQ(hay + 7, Strrstr(hay, empty));
    char overlap[] = "aaaa";
    char two[] = "aa";
    EXPECT_EQ(overlap + 2, Strrstr(overlap, two));
    EXPECT_EQ(nullptr, Strrstr(nullptr, two));
}

}  // namespace
