// Passwords removed from URLs: one segment, and every URL of a text.
#include <gtest/gtest.h>

#include "common/testsupport/StringText.h"
#include "loglib/log_SecureURL.h"

namespace {

using testsupport::s;
using testsupport::str;

struct CaseT {
    const char* in;
    const char* out;
};

TEST(SecureUrlTest, OneSegment) {
    const CaseT cases[] = {
        {"://user:secret@host", "://user@host"},
        {"://u:p@ss@h", "://u@h"},          // the password runs to the last '@'
        {"://u:p@h/d", "://u@h/d"},
        {"://host:8080", "://host:8080"},   // no '@'
        {"://u:p@", "://u:p@"},             // '@' ends the segment
        {"://u:p@/d", "://u:p@/d"},         // '/' after the '@'
        {"://u:p@ x", "://u:p@ x"},         // a blank after the '@'
        {"://user@host", "://user@host"},   // no password
        {"x://u:p@h", "x://u:p@h"},         // not at the start
        {"", ""},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.out, str(log_RmPasswd(s(c.in)))) << c.in;
    }
}

TEST(SecureUrlTest, EveryUrlOfAText) {
    const CaseT cases[] = {
        {"get ftp://anna:pw@files.example/pub/x", "get ftp://anna@files.example/pub/x"},
        {"http://h:8080/path stays", "http://h:8080/path stays"},
        {"ftp://a:1@h/d and ftp://b:2@g/e", "ftp://a@h/d and ftp://b@g/e"},
        {"ftp://u:p@ss@h/d", "ftp://u@h/d"},
        {"http://h:8080 as a@b", "http://h:8080 as a@b"},  // the authority ends at the blank
        {"ftp://u:p@/d", "ftp://u:p@/d"},
        {"ftp://u:p@ next", "ftp://u:p@ next"},
        {"ends with ftp://u:p@", "ends with ftp://u:p@"},
        {"ftp://u:p@h://v:q@g", "ftp://u@h://v@g"},
        {"no url at all", "no url at all"},
        {"caf\xc3\xa9 ftp://\xc3\xa9:\xc3\xa9@h/", "caf\xc3\xa9 ftp://\xc3\xa9@h/"},
    };
    for (const CaseT& c : cases) {
        const std::string once = str(log_SecureURLString(s(c.in)));
        EXPECT_EQ(c.out, once) << c.in;
        EXPECT_EQ(once, str(log_SecureURLString(s(once)))) << "a second pass changes nothing";
    }
}

}  // namespace
