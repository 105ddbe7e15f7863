// Splitting option lines into arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ptglib/StrCommand.h"

namespace {

struct SplitCaseT {
    std::string m_line;
    const char* m_seps;
    std::vector<std::string> m_args;
};

// Counts with a null argv (checking the buffer is untouched), then splits.
std::vector<std::string> split(const std::string& line, const char* seps) {
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    int argc = 0;
    int counted = StrCommand(&argc, nullptr, seps, buffer.data());
    EXPECT_EQ(counted, argc);
    EXPECT_EQ(line, std::string(buffer.data()));
    std::vector<char*> argv(counted + 1, buffer.data());
    argc = 0;
    EXPECT_EQ(counted, StrCommand(&argc, argv.data(), seps, buffer.data()));
    EXPECT_EQ(nullptr, argv[counted]);
    return std::vector<std::string>(argv.begin(), argv.begin() + counted);
}

TEST(StrCommandTest, SplitsHonouringQuotesAndBackslashes) {
    const SplitCaseT cases[] = {
        {"-x \"a b\" c", " ", {"-x", "a b", "c"}},
        {"", " ", {}},
        {" a", " ", {"", "a"}},
        {"a\\ b", " ", {"a\\ b"}},
        {"a \"b c", " ", {"a", "b c"}},  // unterminated quote
        {"a 'b  c", " ", {"a", "b  c"}},
        {"say 'x y'", " ", {"say", "x y"}},
        {"\"it's\" '\"q\"'", " ", {"it's", "\"q\""}},
        {"a   b\t\tc", " \t", {"a", "b", "c"}},
        {"a ", " ", {"a"}},
        {"a \"\"", " ", {"a"}},  // an empty last argument is not counted
        {"\"\" a", " ", {"", "a"}},
        {"x\\", " ", {"x\\"}},  // backslash at the very end
        {"\\\"a b\\\"", " ", {"\\\"a", "b\\\""}},
        {"a,b;;c", ",;", {"a", "b", "c"}},
        {"ab", "", {"ab"}},
        {"pre\"mid dle\"post", " ", {"premid dlepost"}},
    };
    for (const SplitCaseT& c : cases) {
        SCOPED_TRACE(c.m_line);
        EXPECT_EQ(c.m_args, split(c.m_line, c.m_seps));
    }
}

TEST(StrCommandTest, CountStartsFromTheCallersValue) {
    char buffer[] = "a b";
    char* argv[6] = {};
    int argc = 2;
    argv[0] = argv[1] = buffer;
    EXPECT_EQ(4, StrCommand(&argc, argv, " ", buffer));
    EXPECT_STREQ("a", argv[2]);
    EXPECT_STREQ("b", argv[3]);
    EXPECT_EQ(nullptr, argv[4]);
}

}  // namespace
