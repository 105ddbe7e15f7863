// Joining directories and names in bounded buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/ptglib/ComposeName.h"

namespace {

struct JoinCaseT {
    const char* m_dir;
    const char* m_name;
    const char* m_name_result;
    const char* m_dir_result;
};

const JoinCaseT c_joins[] = {
    {"", "x", "x", "x"},
    {"/", "x", "/x", "/x"},
    {"a/", "b", "a/b", "a/b"},
    {"a", "b", "a/b", "a/b"},
    {"a//", "b", "a//b", "a//b"},
    {"d", "sub//", "d/sub//", "d/sub"},
    {"d", "/", "d//", "d//"},  // the segment's first character stays
    {"d", "//", "d///", "d//"},
    {"d", "", "d/", "d/"},
    {"", "", "", ""},
    {"", "s/", "s/", "s"},
    {"/usr/", "lib/x/", "/usr/lib/x/", "/usr/lib/x"},
};

TEST(ComposeNameTest, JoinsIntoAnotherBufferAndInPlace) {
    for (const JoinCaseT& c : c_joins) {
        SCOPED_TRACE(testing::Message() << c.m_dir << " + " << c.m_name);
        char out[32];
        memset(out, 'Z', sizeof(out));
        EXPECT_EQ(out, ComposeName(c.m_dir, c.m_name, out));
        EXPECT_STREQ(c.m_name_result, out);

        char dir[32];
        strcpy(dir, c.m_dir);
        EXPECT_EQ(dir, ComposeName(dir, c.m_name));
        EXPECT_STREQ(c.m_name_result, dir);
        strcpy(dir, c.m_dir);
        EXPECT_EQ(dir, ComposeName(dir, c.m_name, dir, sizeof(dir)));  // same buffer as out
        EXPECT_STREQ(c.m_name_result, dir);
    }
}

TEST(ComposeDirTest, RemovesTrailingSlashesOfTheSegment) {
    for (const JoinCaseT& c : c_joins) {
        SCOPED_TRACE(testing::Message() << c.m_dir << " + " << c.m_name);
        char dir[32];
        strcpy(dir, c.m_dir);
        char out[32];
        EXPECT_EQ(out, ComposeDir(dir, c.m_name, out));
        EXPECT_STREQ(c.m_dir_result, out);
        EXPECT_STREQ(c.m_dir, dir);

        EXPECT_EQ(dir, ComposeDir(dir, c.m_name));  // in place
        EXPECT_STREQ(c.m_dir_result, dir);
        strcpy(dir, c.m_dir);
        EXPECT_EQ(dir, ComposeDir(dir, c.m_name, dir, sizeof(dir)));
        EXPECT_STREQ(c.m_dir_result, dir);
    }
}

TEST(ComposeNameTest, ResultThatDoesNotFitIsRefused) {
    struct CaseT {
        const char* m_dir;
        const char* m_name;
        size_t m_size;
        bool m_fits;
    };
    const CaseT cases[] = {
        {"ab", "cd", 6, true}, {"ab", "cd", 5, false}, {"ab/", "cd", 6, true},
        {"", "cd", 3, true},   {"", "cd", 2, false},   {"ab", "", 4, true},
        {"ab", "", 3, false},  {"", "", 1, true},      {"", "", 0, false},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_dir << " + " << c.m_name << " in " << c.m_size);
        std::vector<char> guard(c.m_size + 4, 'Z');
        char* result = ComposeName(c.m_dir, c.m_name, guard.data(), c.m_size);
        EXPECT_EQ(c.m_fits ? guard.data() : nullptr, result);
        if (!c.m_fits && c.m_size > 0) {
            EXPECT_STREQ("", guard.data());
        }
        for (size_t i = c.m_size; i < guard.size(); ++i) EXPECT_EQ('Z', guard[i]);

        // In place: an overlong result leaves the directory as it was.
        std::vector<char> dir(c.m_size + 4, 'Z');
        memcpy(dir.data(), c.m_dir, strlen(c.m_dir) + 1);
        char* in_place = ComposeName(dir.data(), c.m_size, c.m_name);
        if (!c.m_fits && c.m_size > strlen(c.m_dir)) {
            EXPECT_EQ(nullptr, in_place);
            EXPECT_STREQ(c.m_dir, dir.data());
        }
        char* as_dir = ComposeDir(dir.data(), c.m_name, nullptr, c.m_size);
        if (!c.m_fits && c.m_size > strlen(c.m_dir)) {
            EXPECT_EQ(nullptr, as_dir);
        }
    }
}

TEST(ComposeNameTest, NullArgumentsAreBrokenInvariants) {
    cmntest::AssertRunT run = cmntest::runContinuingAssert([] {
        char out[8] = "keep";
        bool nulls = ComposeName(nullptr, "x", out, sizeof(out)) == nullptr &&
                     ComposeName("d", nullptr, out, sizeof(out)) == nullptr &&
                     ComposeName("d", "x", nullptr, 8) == nullptr &&
                     ComposeDir(nullptr, "x", out, sizeof(out)) == nullptr;
        return nulls && strcmp(out, "keep") == 0 ? 7 : 8;
    });
    EXPECT_EQ(7, run.m_answer);
    EXPECT_NE(std::string::npos, run.m_log.find("Assertion (0) failed"));
}

}  // namespace
