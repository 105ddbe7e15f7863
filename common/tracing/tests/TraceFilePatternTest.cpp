#include <gtest/gtest.h>

#include <string>

#include "common/tracing/TraceFilePattern.h"
#include "common/tracing/UrlPasswordMask.h"

namespace {

struct PatternCaseT {
    const char* pattern;
    int attempt;
    const char* expected;
    bool exclusive;
};

TEST(TraceFilePatternTest, Expansion) {
    struct tm at = {};
    at.tm_year = 2024 - 1900;
    at.tm_mon = 0;
    at.tm_mday = 31;
    at.tm_hour = 9;
    at.tm_min = 5;
    at.tm_sec = 7;
    const PatternCaseT cases[] = {
        {"/tmp/%p%t.trc", 0, "/tmp/1234090507.trc", false},
        {"/tmp/%p%t.trc", 1, "/tmp/1234090507.trc", false},
        {"/tmp/%p%t.trc", 99, "/tmp/1234090507.trc", false},
        {"/d/t%_u.trc", 0, "/d/t.trc", true},
        {"/d/t%_u.trc", 1, "/d/t_1.trc", true},
        {"/d/t%_u.trc", 2, "/d/t_2.trc", true},
        {"/d/t%u.trc", 0, "/d/t.trc", true},
        {"/d/t%u.trc", 5, "/d/t5.trc", true},
        {"%d", 0, "20240131", false},
        {"a%%b", 0, "a%b", false},
        {"a%%u", 3, "a%u", false},
        {"a%xb", 0, "axb", false},
        {"ab%", 0, "ab", false},
        {"ab%_", 0, "ab", false},
        {"ab%_", 1, "ab_", false},
        {"x%_p", 0, "x1234", false},
        {"x%_p", 1, "x_1234", false},
        {"x%_%", 1, "x_%", false},
        {"", 0, "", false},
    };
    for (const PatternCaseT& c : cases) {
        bool exclusive = !c.exclusive;
        EXPECT_EQ(c.expected, expandTracePattern(c.pattern, c.attempt, 1234, at, exclusive))
            << c.pattern << " attempt " << c.attempt;
        EXPECT_EQ(c.exclusive, exclusive) << c.pattern;
    }
}

struct MaskCaseT {
    const char* input;
    const char* expected;
};

TEST(UrlPasswordMaskTest, PasswordsOfUrlsAreMasked) {
    const MaskCaseT cases[] = {
        {"ftp://bob:secret@files.example/x", "ftp://bob:****@files.example/x"},
        {"connect ftp://bob:s3cr@t@files.example/x?u=a@b now",
         "connect ftp://bob:****@files.example/x?u=a@b now"},
        {"http://user@host/", "http://user@host/"},
        {"http://host:8080/path", "http://host:8080/path"},
        {"https://u:p@h1 and http://v:q@h2:80", "https://u:****@h1 and http://v:****@h2:80"},
        {"http://u:@host/", "http://u:@host/"},
        {"no url here: a:b@c", "no url here: a:b@c"},
        {"tail ://", "tail ://"},
        {"x://:pw@h", "x://:****@h"},
    };
    for (const MaskCaseT& c : cases) {
        std::string text = c.input;
        maskUrlPasswords(text);
        EXPECT_EQ(c.expected, text) << c.input;
    }
}

}  // namespace
