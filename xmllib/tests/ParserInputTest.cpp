// The validating parser on hostile input (bounded work, an error, no crash),
// on UTF-16 input, and with system literals that must never be fetched.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "xmllib/tests/XmlTestSupport.h"

using xmltest::XmlFixture;

namespace {

using ParserInputTest = XmlFixture;

std::string laughs(const char* leaf, int levels, const char* use) {
    std::string d = std::string("<!DOCTYPE a [<!ENTITY l0 \"") + leaf + "\">";
    for (int i = 1; i <= levels; ++i) {
        std::string refs;
        for (int k = 0; k < 10; ++k) refs += "&l" + std::to_string(i - 1) + ";";
        d += "<!ENTITY l" + std::to_string(i) + " \"" + refs + "\">";
    }
    return d + "]>" + use;
}

// Characters of all text in the tree below e (iteratively).
size_t textSize(Element* e) {
    size_t n = 0;
    std::vector<Element*> todo{e};
    while (!todo.empty()) {
        Element* x = todo.back();
        todo.pop_back();
        if (x == nullptr) continue;
        if (x->getType() == Element::ELT_PCDATA && x->getText() != nullptr)
            n += std::strlen(x->getText());
        Enumeration* c = x->getChildren();
        while (c->hasMoreElements()) todo.push_back(static_cast<Element*>(c->nextElement()));
    }
    return n;
}

}  // namespace

TEST_F(ParserInputTest, HostileInputEndsWithAnErrorWithinItsBudget) {
    struct HostileT {
        const char* what;
        std::string input;
        const char* last;
    };
    const HostileT cases[] = {
        {"billion laughs in content", laughs("lol", 9, "<a>&l9;</a>"),
         "Limit reached: entity expansion"},
        {"billion laughs in an attribute", laughs("lol", 9, "<a v='&l9;'/>"),
         "Limit reached: entity expansion"},
        {"laughs of empty texts", laughs("", 12, "<a>&l12;</a>"), "Limit reached: entity expansion"},
        {"self-referring general entity", "<!DOCTYPE a [<!ENTITY a 'x&a;y'>]><a>&a;</a>",
         "Limit reached: recursive entity reference"},
        {"mutually referring general entities",
         "<!DOCTYPE a [<!ENTITY a 'x&b;'><!ENTITY b 'y&a;'>]><a v='&b;'>&a;</a>",
         "Limit reached: recursive entity reference"},
        {"self-referring parameter entity", "<!DOCTYPE a [<!ENTITY % p '&#37;p;'>%p;]><a/>",
         "Limit reached: recursive entity reference"},
        {"mutually referring parameter entities",
         "<!DOCTYPE a [<!ENTITY % q '&#37;p;'><!ENTITY % p '&#37;q;'>%p;]><a/>",
         "Limit reached: recursive entity reference"},
        {"100,000 nested elements", [] {
             std::string d;
             for (int i = 0; i < 100000; ++i) d += "<a>";
             return d;
         }(),
         "Limit reached: element nesting"},
        {"10,000 nested parentheses",
         "<!DOCTYPE a [<!ELEMENT a " + std::string(10000, '(') + "b" + std::string(10000, ')') +
             ">]><a/>",
         "Content model too large: validated as ANY"},
    };
    for (const HostileT& c : cases) {
        Document* d = xmltest::load(c.input);
        EXPECT_EQ(c.last, xmltest::lastError()) << c.what;
        EXPECT_LE(1, xmltest::errorsOf(d)) << c.what;
        ASSERT_NE(nullptr, d->getRoot()) << c.what;
        // The expansion budget (8 MiB beyond 100 characters per input
        // character) bounds text and recorded objects alike.
        EXPECT_GE(static_cast<size_t>(Parser::c_expandBase + 100 * c.input.size()),
                  textSize(d->getRoot()))
            << c.what;
        EXPECT_GT(200000, xml_RecordCount()) << c.what;
        xml_DeleteAllMemory();
    }
}

TEST_F(ParserInputTest, DeclarationsLeftByMarkupEndsStopReading) {
    // "/>" and "?>" leave markup inside a declaration; the text after them
    // ends it rather than being skipped over and over.
    const char* const cases[] = {
        "<!DOCTYPE a [<!ELEMENT a EMPTY/>x]><a/>",
        "<!DOCTYPE a [<!ELEMENT a EMPTY?>x]><a/>",
        "<!DOCTYPE a [<!ELEMENT a (b/>x]><a/>",
        "<!DOCTYPE a [<!ELEMENT a (b,/>x]><a/>",
        "<!DOCTYPE a [<!ELEMENT a (b|c/>x y z]><a/>",
    };
    for (const char* c : cases) {
        std::string deep = c;
        Document* d = xmltest::load(c);
        EXPECT_LE(1, xmltest::errorsOf(d)) << c;
        // The same inside a model nested too deeply.
        deep.insert(deep.find("(b") != std::string::npos ? deep.find("(b") : deep.find("EMPTY"),
                    std::string(70, '('));
        d = xmltest::load(deep);
        EXPECT_LE(1, xmltest::errorsOf(d)) << deep;
    }
}

TEST_F(ParserInputTest, ASecondModelInOneDeclarationReplacesTheFirst) {
    Document* d = xmltest::load(
        "<!DOCTYPE r [<!ELEMENT r (a)(b,c)><!ELEMENT b EMPTY><!ELEMENT c EMPTY>]><r><b/><c/></r>");
    EXPECT_EQ("R(B C)", xmltest::dump(d->getRoot()));
    EXPECT_EQ(0, xmltest::errorsOf(d));
}

TEST_F(ParserInputTest, TokensBetweenModelsLeaveEachItsOwn) {
    // Each is refused by xmllint; here each declaration is read with its
    // errors and the last model counts, built from its own names alone.
    const struct {
        const char* text;
        const char* tree;
        const char* last;
    } cases[] = {
        {"<!DOCTYPE r [<!ELEMENT r (a) x EMPTY (a|b|c)>]><r/>", "R",
         "Unknown token in element decl -4\xFC"},
        {"<!DOCTYPE r [<!ELEMENT r ((a,b)|)x EMPTY ((a,b)|(c,(d|e)))*>]><r/>", "R",
         "Unknown token in element decl -4\xFC"},
        {"<!D r[<!ELEMENT r()|eMPTY(d|e", "-", nullptr},
    };
    for (const auto& c : cases) {
        Document* d = xmltest::load(c.text);
        EXPECT_LE(1, xmltest::errorsOf(d)) << c.text;
        EXPECT_EQ(c.tree, xmltest::dump(d->getRoot())) << c.text;
        if (c.last != nullptr) EXPECT_EQ(c.last, xmltest::lastError()) << c.text;
        xml_DeleteAllMemory();
    }
}

TEST_F(ParserInputTest, ExpansionWithinTheBudgetIsWhole) {
    // 10^5 characters from 4 levels of references: well inside the budget.
    Document* d = xmltest::load(laughs("0123456789", 4, "<a>&l4;</a>"));
    EXPECT_EQ(0, xmltest::errorsOf(d));
    EXPECT_EQ(100000u, textSize(d->getRoot()));
}

TEST_F(ParserInputTest, Utf16WithEitherMarkGivesTheUtf8Tree) {
    // Text and attributes beyond ASCII, a character outside the BMP, a
    // character reference and a declared entity.
    const std::u16string doc =
        u"<?xml version='1.0'?><!DOCTYPE a [<!ELEMENT a (#PCDATA|b)*><!ELEMENT b EMPTY>"
        u"<!ATTLIST b v CDATA #IMPLIED><!ENTITY e 'caf\u00e9'>]>"
        u"<a>gr\u00fc\u00dfe \u4e2d\U0001F600 &#x41; &e;<b v='\u00e9t\u00e9'/>&lt;</a>";
    const std::string utf8 =
        "<?xml version='1.0'?><!DOCTYPE a [<!ELEMENT a (#PCDATA|b)*><!ELEMENT b EMPTY>"
        "<!ATTLIST b v CDATA #IMPLIED><!ENTITY e 'caf\xC3\xA9'>]>"
        "<a>gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD\xF0\x9F\x98\x80 &#x41; &e;<b v='\xC3\xA9t\xC3\xA9'/>&lt;</a>";
    Document* d8 = xmltest::load(utf8);
    const std::string expected = xmltest::dump(d8->getRoot());
    ASSERT_EQ(0, xmltest::errorsOf(d8));
    for (bool little : {true, false}) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t u : doc) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            bytes += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        Document* d = xmltest::load(bytes);
        EXPECT_EQ(expected, xmltest::dump(d->getRoot())) << little;
        EXPECT_EQ(0, xmltest::errorsOf(d)) << little;
        EXPECT_TRUE(d->unicode);
        EXPECT_EQ(little, d->littleendian != 0);
    }
    // A lone surrogate becomes U+FFFD.
    Document* d = xmltest::load(std::string("\xFF\xFE<\0a\0>\0x\0\x00\xD8y\0<\0/\0a\0>\0", 22));
    EXPECT_EQ("A(\"x\xEF\xBF\xBDy\")", xmltest::dump(d->getRoot()));
}

namespace {

// A listener on 127.0.0.1 at a free port; tells whether anyone connected.
class ListenerT {
public:
    ListenerT() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || listen(m_fd, 4) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
            return;
        }
        m_port = ntohs(a.sin_port);
    }
    ~ListenerT() {
        if (m_fd >= 0) close(m_fd);
    }
    int port() const { return m_port; }
    bool connected() const {
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace

TEST_F(ParserInputTest, SystemLiteralsAreNeverFetched) {
    char dirName[] = "/tmp/xmllib_fetch_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dirName));
    const std::string dir = dirName;
    const char* const beside[] = {"doc.dtd", "ent.xml", "note.bin"};
    for (const char* f : beside) std::ofstream(dir + "/" + f) << "<!ELEMENT a (b)>";
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_LE(0, watch);
    for (const char* f : beside) ASSERT_LE(0, inotify_add_watch(watch, (dir + "/" + f).c_str(), IN_OPEN));
    ListenerT listener;
    ASSERT_NE(0, listener.port());
    const std::string http = "http://127.0.0.1:" + std::to_string(listener.port()) + "/";

    for (const std::string& base : {dir + "/", http}) {
        const std::string doc = "<!DOCTYPE a SYSTEM '" + base + "doc.dtd' [<!ENTITY e SYSTEM '" + base +
                                "ent.xml'><!NOTATION n SYSTEM '" + base +
                                "note.bin'><!ENTITY p SYSTEM '" + base +
                                "note.bin' NDATA n>]><a>&e;</a>";
        std::ofstream(dir + "/doc.xml") << doc;
        std::ifstream in(dir + "/doc.xml");
        Document* d = new Document();
        d->load(in, nullptr);
        EXPECT_EQ(base + "doc.dtd", d->getURL());
        // Nothing declared by the DTD: the root's content is not validated.
        EXPECT_EQ("A", xmltest::dump(d->getRoot()));
        d->load(URL(), nullptr);
    }
    char events[4096];
    EXPECT_GT(0, read(watch, events, sizeof events)) << "a file beside the document was opened";
    EXPECT_FALSE(listener.connected());
    close(watch);
    for (const char* f : {"doc.dtd", "ent.xml", "note.bin", "doc.xml"}) unlink((dir + "/" + f).c_str());
    rmdir(dir.c_str());
}
