// Parsing, formatting, escaping and local paths of URLC.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/netlib/URLC.h"

namespace {

std::string take(char* s) {
    std::unique_ptr<char[]> owned(s);
    return s != nullptr ? std::string(s) : std::string("<null>");
}

struct ParseCaseT {
    const char* text;
    const char* context;
    const char* protocol;
    const char* user;  // null: not set
    const char* password;
    const char* host;
    int port;
    const char* file;
    const char* ref;
};

TEST(URLTest, ParseTable) {
    const ParseCaseT cases[] = {
        {"http://u:p:q@h:8080/a/b#t", nullptr, "http", "u", "p:q", "h", 8080, "/a/b", "t"},
        {"HTTP://Host.Example/x", nullptr, "http", nullptr, nullptr, "Host.Example", 80, "/x",
         nullptr},
        {"ftp://h", nullptr, "ftp", nullptr, nullptr, "h", 21, "/", nullptr},
        {"h/a", nullptr, "http", nullptr, nullptr, "h", 80, "/a", nullptr},
        {"/a%20b", nullptr, "file", nullptr, nullptr, "", 0, "/a%20b", nullptr},
        {"url:https://h/", nullptr, "https", nullptr, nullptr, "h", 443, "/", nullptr},
        {"URL:ftp://h/", nullptr, "ftp", nullptr, nullptr, "h", 21, "/", nullptr},
        {"mailto:user@h", nullptr, "mailto", nullptr, nullptr, "", 25, "/user@h", nullptr},
        {"//h:99", nullptr, "http", nullptr, nullptr, "h", 99, "/", nullptr},
        {"://h/x", nullptr, "http", nullptr, nullptr, "h", 80, "/x", nullptr},
        {"http://u:p@ss@h/", nullptr, "http", "u", "p@ss", "h", 80, "/", nullptr},  // last '@'
        {"http://u@h/", nullptr, "http", "u", nullptr, "h", 80, "/", nullptr},
        {"http://:@h/", nullptr, "http", "", "", "h", 80, "/", nullptr},
        {"http://h:abc/", nullptr, "http", nullptr, nullptr, "h", 0, "/", nullptr},
        {"http:///x", nullptr, "http", nullptr, nullptr, "", 80, "/x", nullptr},
        {"telnet://h:23/", nullptr, "telnet", nullptr, nullptr, "h", 23, "/", nullptr},
        {"unknown://h/", nullptr, "unknown", nullptr, nullptr, "h", 0, "/", nullptr},
        {"file:///etc/x#f", nullptr, "file", nullptr, nullptr, "", 0, "/etc/x", "f"},
        {"c/d", "http://h/a/b", "http", nullptr, nullptr, "h", 80, "/a/c/d", nullptr},
        {"/z", "ftp://u@h:2121/a/b", "ftp", "u", nullptr, "h", 2121, "/z", nullptr},
        {"../c", "http://h/a/b/x", "http", nullptr, nullptr, "h", 80, "/a/c", nullptr},
        {"#n", "http://h/a#old", "http", nullptr, nullptr, "h", 80, "/a", "n"},
    };
    for (const ParseCaseT& c : cases) {
        const URLC u(c.text, c.context);
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.protocol, u.Protocol());
        EXPECT_EQ(c.user != nullptr, u.HasUsername() != 0);
        EXPECT_STREQ(c.user != nullptr ? c.user : "", u.Username());
        EXPECT_EQ(c.password != nullptr, u.HasPassword() != 0);
        EXPECT_STREQ(c.password != nullptr ? c.password : "", u.Password());
        EXPECT_STREQ(c.host, u.Host());
        EXPECT_EQ(c.port, u.Port());
        EXPECT_STREQ(c.file, u.File());
        EXPECT_STREQ(c.ref != nullptr ? c.ref : "", u.Reference());
        EXPECT_EQ(nullptr, u.error);
    }
}

// A port that does not fit is refused: it must not wrap to another port.
TEST(URLTest, PortsOutOfRangeAreRefused) {
    for (const char* text : {"http://h:65616/", "http://h:-1/", "http://h:99999999999999999999/"}) {
        const URLC u(text, nullptr);
        EXPECT_EQ(0, u.Port()) << text;
        EXPECT_STREQ("Invalid port", u.ErrorMsg());
        EXPECT_FALSE(URLC::IsValidURL(text));
    }
    const URLC ok("http://h:65535/", nullptr);
    EXPECT_EQ(65535, ok.Port());
    EXPECT_EQ(nullptr, ok.error);
}

TEST(URLTest, EmptyTextLeavesTheObjectUnchanged) {
    URLC u("http://h/a", nullptr);
    u.FromString("", "http://other/");
    u.FromString(nullptr, nullptr);
    EXPECT_STREQ("h", u.Host());
    URLC none;
    EXPECT_EQ(nullptr, none.protocol);
    EXPECT_EQ(nullptr, none.FullURL(false));
    EXPECT_EQ(0, none.StandardPort());
}

TEST(URLTest, ParsingAgainReplacesEveryPart) {
    URLC u("http://u:p@h/a#t", nullptr);
    u.FromString("ftp://g/b", nullptr);
    EXPECT_FALSE(u.HasUsername());
    EXPECT_FALSE(u.HasPassword());
    EXPECT_STREQ("", u.Reference());
    EXPECT_EQ("ftp://g/b", take(u.FullURL(true)));
}

// User name and password are taken as curl takes them: percent escapes
// decoded, so that ':', '@' and '%' can be written in them. A control byte
// is no login byte: escaped, it stays as it is written; written as such,
// it becomes its escape. Written back,
// they are escaped again, so that the URL reads back the same.
TEST(URLTest, UserInfoIsPercentDecoded) {
    const struct {
        const char* text;
        const char* user;
        const char* password;
        const char* full;  // FullURL(true)
    } cases[] = {
        {"http://u:Pr0xy%3Apw%401@proxy:3128/", "u", "Pr0xy:pw@1", "http://u:Pr0xy%3Apw%401@proxy:3128/"},
        {"http://a%40b.example:x@h/", "a@b.example", "x", "http://a%40b.example:x@h/"},
        {"http://us%3Aer:p%2Fq%25r%23@h/", "us:er", "p/q%r#", "http://us%3Aer:p%2Fq%25r%23@h/"},
        {"http://caf%C3%A9:%20@h/", "caf\xC3\xA9", " ", "http://caf%C3%A9:%20@h/"},
        {"http://u:50%@h/", "u", "50%", "http://u:50%25@h/"},           // a stray '%'
        {"http://u:%4@h/", "u", "%4", "http://u:%254@h/"},               // cut short
        {"http://u:a%0D%0Ab%00c%7F@h/", "u", "a%0D%0Ab%00c%7F", "http://u:a%250D%250Ab%2500c%257F@h/"},
        {"ftp://an%6Fn:pw@h/", "anon", "pw", "ftp://anon:pw@h/"},
        {"ftp://a\x05" "b:\tc@h/", "a%05b", "%09c", "ftp://a%2505b:%2509c@h/"},
        {"http://u:!$&'()*+,;=-._~@h/", "u", "!$&'()*+,;=-._~", "http://u:!$&'()*+,;=-._~@h/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const URLC u(c.text, nullptr);
        EXPECT_STREQ(c.user, u.Username());
        EXPECT_STREQ(c.password, u.Password());
        const std::string full = take(u.FullURL(true));
        EXPECT_EQ(c.full, full);
        const URLC again(full.c_str(), nullptr);
        EXPECT_STREQ(c.user, again.Username());
        EXPECT_STREQ(c.password, again.Password());
        EXPECT_STREQ(u.Host(), again.Host());
        EXPECT_EQ(u.Port(), again.Port());
        const std::string wire = take(u.WireURL());
        EXPECT_EQ(std::string::npos, wire.find('@')) << wire;
    }
    // A relative URL resolved against a base with a login keeps it decoded.
    const URLC base("http://u:p%40w@h/a/", nullptr);
    const URLC rel("b", take(base.FullURL(true)).c_str());
    EXPECT_STREQ("p@w", rel.Password());
    EXPECT_STREQ("/a/b", rel.File());
}

TEST(URLTest, FullURL) {
    struct CaseT {
        const char* text;
        bool show;
        const char* full;
    } cases[] = {
        {"http://u:p@h/a", false, "http://u@h/a"}, {"http://u:p@h/a", true, "http://u:p@h/a"},
        {"http://u@h/a", true, "http://u@h/a"},    {"http://h:80/a#f", false, "http://h/a#f"},
        {"http://h:81/a", false, "http://h:81/a"}, {"telnet://h:23/", false, "telnet://h:23/"},
        {"telnet://h:22/", false, "telnet://h/"},  {"imap://h:143/", false, "imap://h:143/"},
        {"/a%20b", false, "file:///a%20b"},        {"mailto:x@y", false, "mailto:///x@y"},
    };
    for (const CaseT& c : cases) {
        const URLC u(c.text, nullptr);
        EXPECT_EQ(c.full, take(u.FullURL(c.show))) << c.text;
    }
    URLC noFile;
    noFile.protocol = new char[5];
    strcpy(noFile.protocol, "http");
    noFile.host = new char[2];
    strcpy(noFile.host, "h");
    EXPECT_EQ(nullptr, noFile.FullURL(false));
    noFile.file = new char[2];
    strcpy(noFile.file, "x");  // no leading '/'
    noFile.port = 80;
    EXPECT_EQ("http://h/x", take(noFile.FullURL(false)));
}

TEST(URLTest, StandardPortsAndSchemes) {
    struct CaseT {
        const char* scheme;
        int port;
        bool supported;
    } cases[] = {
        {"http", 80, true},    {"file", 0, true},     {"ftp", 21, true},    {"https", 443, true},
        {"telnet", 22, false}, {"mailto", 25, false}, {"tftp", 69, false},  {"gopher", 70, false},
        {"finger", 79, false}, {"pop3", 110, false},  {"news", 119, false}, {"imap", 220, false},
        {"ldap", 389, false},  {"gopherx", 0, false}, {"HTTPS", 443, true},
    };
    for (const CaseT& c : cases) {
        URLC u;
        u.protocol = new char[strlen(c.scheme) + 1];
        strcpy(u.protocol, c.scheme);
        EXPECT_EQ(c.port, u.StandardPort()) << c.scheme;
        EXPECT_EQ(c.supported, u.ProtocolSupported() != 0) << c.scheme;
    }
}

TEST(URLTest, UncPaths) {
    EXPECT_TRUE(URLC("file:////server/share", nullptr).IsUNC());
    EXPECT_FALSE(URLC("file:///server/share", nullptr).IsUNC());
    EXPECT_FALSE(URLC("http:////server/share", nullptr).IsUNC());
}

TEST(URLTest, IsValidURL) {
    struct CaseT {
        const char* text;
        bool valid;
    } cases[] = {
        {nullptr, false},      {"http//h", false},   {"file:/x", true},       {"FILE:/x", true},
        {"file:", false},      {"http://h/", true},  {"unknown://h/", false}, {"http:///x", false},
        {"ftp://u:p@h", true}, {"telnet://h", true},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.valid, URLC::IsValidURL(c.text) != 0) << (c.text ? c.text : "<null>");
    }
}

TEST(URLTest, Escaping) {
    EXPECT_EQ("a:/b%20c-._\\%25%C3%A9", take(URLC::URLEscape("a:/b c-._\\%\xC3\xA9")));
    EXPECT_EQ("", take(URLC::URLEscape("")));
    // A path for a request target: only the unreserved characters and '/' stay.
    EXPECT_EQ("a/b%20c-._~%23%25%3F%2B%3B%3A%5C%C3%A9", take(URLC::URLEscapePath("a/b c-._~#%?+;:\\\xC3\xA9")));
    struct CaseT {
        const char* in;
        const char* out;
    } unescape[] = {
        {"%4a", "J"},   {"%4A%4b", "JK"}, {"a%", "a%"}, {"a%4", "a%4"},
        {"%zz", "%zz"}, {"a%00b", "a%00b"}, {"%2F", "/"}, {"", ""},
    };
    for (const CaseT& c : unescape) EXPECT_EQ(c.out, take(URLC::URLUnEscape(c.in))) << c.in;
    // The text form holds what a C string cannot.
    EXPECT_EQ(std::string("up\0load/\r\n", 10), URLC::Unescaped("up%00load/%0d%0A"));
    EXPECT_EQ("a%zz%4", URLC::Unescaped("a%zz%4"));
    EXPECT_EQ("", URLC::Unescaped(nullptr));
}

TEST(URLTest, LocalPaths) {
    struct CaseT {
        const char* url;
        const char* native;
    } cases[] = {
        {"/a%20b", "/a b"},
        {"/a%00b", "/a%00b"},
        {"/a/%2e%2e/etc/passwd", "/etc/passwd"},  // decoded before the dot segments go
        {"/%2E%2E/%2e%2E/x", "/x"},
        {"/a/./b/%2e/c", "/a/b/c"},
        {"file:////server/share/f", "//server/share/f"},
        {"/a%2Fb", "/a/b"},
        {"/100%", "/100%"},
    };
    for (const CaseT& c : cases) {
        const URLC u(c.url, nullptr);
        EXPECT_EQ(c.native, take(u.ToNative())) << c.url;
    }
    URLC noPath;
    EXPECT_EQ("", take(noPath.ToNative()));
    URLC relative;
    relative.file = new char[2];
    strcpy(relative.file, "x");
    EXPECT_EQ("/x", take(relative.ToNative()));
}

TEST(URLTest, FromNative) {
    URLC u("http://user:pw@h:81/a#frag", nullptr);
    u.FromNative("/tmp/a b:c/d-e_f.g");
    EXPECT_STREQ("file", u.Protocol());
    EXPECT_STREQ("", u.Host());
    EXPECT_EQ(0, u.Port());
    EXPECT_STREQ("/tmp/a%20b%3Ac/d-e_f.g", u.File());
    EXPECT_STREQ("user", u.Username());  // kept
    EXPECT_STREQ("frag", u.Reference());
    u.ConvertFileFromNative();
    EXPECT_STREQ("/tmp/a%20b%3Ac/d-e_f.g", u.File());
    const URLC back(u);
    EXPECT_EQ("/tmp/a b:c/d-e_f.g", take(back.ToNative()));
    u.FromNative("rel");
    EXPECT_STREQ("rel", u.File());
}

TEST(URLTest, CopiesAreIndependent) {
    URLC* a = new URLC("https://u:p@h:444/x#y", nullptr);
    const URLC b(*a);
    EXPECT_NE(a->host, b.host);
    delete a;
    EXPECT_EQ("https://u:p@h:444/x#y", take(b.FullURL(true)));
}

}  // namespace
