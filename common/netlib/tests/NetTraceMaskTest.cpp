// Credentials are masked in the payload dumps of the data traces.
#include <gtest/gtest.h>

#include <string>

#include "common/netlib/NetTraceMask.h"

namespace {

TEST(NetTraceMaskTest, MasksSecretsKeepsTheRest) {
    struct CaseT {
        const char* in;
        const char* out;
    } cases[] = {
        {"GET / HTTP/1.0\r\nAuthorization: Basic dXNlcjpwdw==\r\nHost: h\r\n\r\n",
         "GET / HTTP/1.0\r\nAuthorization: ******************\r\nHost: h\r\n\r\n"},
        {"proxy-authorization:   Basic abc\n", "proxy-authorization:   *********\n"},
        {"AUTHORIZATION:x", "AUTHORIZATION:*"},
        {"USER anonymous\r\nPASS secret\r\n", "USER anonymous\r\nPASS ******\r\n"},
        {"pass  x\r\n", "pass  *\r\n"},
        {"X-Authorization: keep\r\n", "X-Authorization: keep\r\n"},
        {"PASSIVE\r\n", "PASSIVE\r\n"},
        {"PUT http://u:p@ss@h/a HTTP/1.0\r\n", "PUT http://u:****@h/a HTTP/1.0\r\n"},
        {"", ""},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.out, MaskCredentials(c.in, std::string(c.in).size())) << c.in;
    }
}

TEST(NetTraceMaskTest, BinaryBytesPassThrough) {
    const std::string data("\0\x01\xFFPASS x\n\0", 11);
    const std::string out = MaskCredentials(data.data(), data.size());
    EXPECT_EQ(data, out);  // PASS is not at the start of a line
    EXPECT_EQ("", MaskCredentials(nullptr, 5));
}

}  // namespace
