// The parser against libexpat (2.5.0 and later) as an outside reference:
// the same documents, the same handlers, the same event lines and
// verdicts. Every failure names the libexpat it was compared with.
//
// Where libexpat's releases differ among themselves, the detail is checked
// against this parser's own answer as its interface gives it:
// - A failure in an empty input has no event to point at, so its byte
//   index is -1. libexpat 2.5.0 answers -1; its later security fixes
//   (Debian's 2.5.0-1+deb12u5) and 2.9.0 answer 0.
//
// Accepted deviations (libexpat does more than this parser's XML 1.0 and
// namespace processing):
// - libexpat's namespace checks: an unbound prefix (its code 27), undeclaring
//   a prefix with xmlns:p="" (28) and the reserved prefixes and names (38 to
//   40) are errors there; here a prefix without a binding stays as written
//   and xmlns:p="" binds p to the empty name. Such documents are skipped.
// - libexpat's finer codes for a malformed XML declaration (30), text
//   declaration (31) and public identifier (32) are code 2 here.
// - libexpat's input amplification limit (43) is code 12 here.
// - A parameter entity reference inside an entity value is code 2 here,
//   libexpat's 10.
// - A name, literal or "]" that the final input ends with may still go on,
//   so here it is a cut-off token (5); libexpat 2 takes it whole and then
//   reports what follows from that (2, 3 or 9). A document of one byte is
//   cut off too: telling its encoding takes two bytes.
// - After a failure in a start tag libexpat still ends the bindings the tag
//   made; its events may go on past ours.
// - A parameter entity reference in the internal subset: libexpat keeps
//   processing later declarations of a standalone document; here they are
//   skipped in every document. The corpus has no such standalone document.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/xmlparse/tests/ExpatOracle.h"
#include "common/xmlparse/tests/ParseTestSupport.h"

using namespace xmlparsetest;

namespace {

// A label that shows control characters and bytes above 0x7E.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

bool isSkippedNamespaceCheck(int expatCode) {
    return expatCode == 27 || expatCode == 28 || (expatCode >= 38 && expatCode <= 40);
}

// The final input ends with a token that might have gone on.
bool endsInOpenToken(const std::string& doc) {
    if (doc.size() == 1) return true;
    if (doc.empty()) return false;
    unsigned char c = static_cast<unsigned char>(doc.back());
    return isalnum(c) || c == '\'' || c == '"' || c == ']' || c == '.' || c == '-' || c == '_' ||
           c == ':' || c >= 0x80;
}

int ourCodeFor(int expatCode, const std::string& doc) {
    if ((expatCode == 2 || expatCode == 3 || expatCode == 9) && endsInOpenToken(doc)) return -1;
    switch (expatCode) {
        case 30:
        case 31:
        case 32:
            return 2;
        case 43:
            return 12;
        case 10:
            return doc.find("<!ENTITY") != std::string::npos && doc.find('%') != std::string::npos
                       ? 2
                       : 10;
    }
    return expatCode;
}

// Compares one document in one mode; false when it was skipped.
bool compareWithExpat(const std::string& label, const std::string& doc, bool ns) {
    ParseResult theirs = expatParse(doc, ns);
    if (isSkippedNamespaceCheck(theirs.code)) return false;
    ParseOptions options;
    options.ns = ns;
    ParseResult ours = parseDoc(doc, 0, options);
    SCOPED_TRACE(printable(label) + (ns ? " (namespaces)" : "") + ", against " + expatVersion());
    EXPECT_EQ(ours.ok, theirs.ok) << "ours " << ours.code << ", libexpat " << theirs.code;
    int expected = ourCodeFor(theirs.code, doc);
    if (expected == -1) {
        if (ours.code == XML_ERROR_UNCLOSED_TOKEN) return true;
        expected = theirs.code;
    }
    EXPECT_EQ(ours.code, expected);
    if (ours.ok) {
        EXPECT_EQ(joinEvents(ours.events), joinEvents(theirs.events));
    } else {
        std::vector<std::string> head(
            theirs.events.begin(),
            theirs.events.begin() + std::min(theirs.events.size(), ours.events.size()));
        EXPECT_EQ(joinEvents(ours.events), joinEvents(head));
    }
    if (!ours.ok && ours.code == expected) {
        EXPECT_EQ(ours.line, theirs.line);
        EXPECT_EQ(ours.column, theirs.column);
        if (doc.empty()) {
            EXPECT_EQ(ours.byteIndex, -1) << "an empty input has no event (libexpat answers " << theirs.byteIndex
                                          << ")";
        } else {
            EXPECT_EQ(ours.byteIndex, theirs.byteIndex);
        }
    }
    return true;
}

const std::vector<std::string> c_Documents = {
    "<a/>",
    "<a></a>",
    "<?xml version='1.0'?>\n<a>text</a>\n",
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>",
    "<?xml version='1.0' encoding='ISO-8859-1'?><a>caf\xe9</a>",
    "<?xml version='1.0' encoding='US-ASCII'?><a>x</a>",
    "\xEF\xBB\xBF<a>bom</a>",
    "<a>x\r\ny\rz\n</a>",
    "<a b='1' c=\"2\" d='&lt;&amp;&#65;&#x42;'/>",
    "<a b=' x  y\tz\n'/>",
    "<a>&lt;&gt;&amp;&quot;&apos;&#10;&#x20AC;&#128512;</a>",
    "<a><![CDATA[<b>&amp;]]]]></a>",
    "<a><![CDATA[]]></a>",
    "<a><?pi data here?><?pi?><!-- comment --></a>",
    "<!-- before --><?pi x?><a/><!-- after --><?pi y?>  \n",
    "<!DOCTYPE a><a/>",
    "<!DOCTYPE a SYSTEM 'a.dtd'><a>&undeclared;</a>",
    "<!DOCTYPE a PUBLIC '-//A//B  C//EN' \"a.dtd\"><a/>",
    "<!DOCTYPE a [<!ENTITY e 'val'>]><a>&e;&e;</a>",
    "<!DOCTYPE a [<!ENTITY e 'one'><!ENTITY e 'two'>]><a>&e;</a>",
    "<!DOCTYPE a [<!ENTITY e '<b x=\"1\">t</b>'>]><a>&e;</a>",
    "<!DOCTYPE a [<!ENTITY e '&f;'><!ENTITY f 'deep'>]><a>&e;</a>",
    "<!DOCTYPE a [<!ENTITY e 'x&#38;#60;y'>]><a>&e;</a>",
    "<!DOCTYPE a [<!ENTITY e 'attr'>]><a v='&e; &e;'/>",
    "<!DOCTYPE a [<!ENTITY amp '&#38;#38;'>]><a>&amp;</a>",
    "<!DOCTYPE a [<!ATTLIST a d CDATA 'def' i ID #IMPLIED r CDATA #REQUIRED>]><a/>",
    "<!DOCTYPE a [<!ATTLIST a d CDATA 'def'>]><a d='own'/>",
    "<!DOCTYPE a [<!ATTLIST a t NMTOKENS '  x   y  '>]><a/>",
    "<!DOCTYPE a [<!ATTLIST a t NMTOKENS #IMPLIED>]><a t=' a&#32;&#32;b '/>",
    "<!DOCTYPE a [<!ATTLIST a t (x|y) 'x' f CDATA #FIXED 'z'>]><a/>",
    "<!DOCTYPE a [<!ELEMENT a (b|c)*><!ELEMENT b EMPTY><!ELEMENT c ANY>]><a><b/><c/></a>",
    "<!DOCTYPE a [<!ELEMENT a (#PCDATA|b)*><!ELEMENT b ((c,d)|e)+>]><a/>",
    "<!DOCTYPE a [<!ELEMENT a (b, c | d)>]><a/>",
    "<!DOCTYPE a [<!ELEMENT a (#PCDATA|b)>]><a/>",
    "<!DOCTYPE a [<!NOTATION n PUBLIC 'p'><!NOTATION m SYSTEM 's'>"
    "<!ENTITY u SYSTEM 'u.bin' NDATA n>]><a/>",
    "<!DOCTYPE a [<!ENTITY u SYSTEM 'u.bin' NDATA n>]><a>&u;</a>",
    "<!DOCTYPE a [<!ENTITY x SYSTEM 'x.xml'>]><a>&x;</a>",
    "<!DOCTYPE a [<!ENTITY x SYSTEM 'x.xml'>]><a v='&x;'/>",
    "<!DOCTYPE a [<!ENTITY e '&e;'>]><a>&e;</a>",
    "<!DOCTYPE a [<!ENTITY e '<b>'>]><a>&e;</a>",
    "<!DOCTYPE a [<!ENTITY e '</a>'>]><a>&e;</a>",
    "<!DOCTYPE a [<!ENTITY e 'a<b'>]><a v='&e;'/>",
    "<!DOCTYPE a [<!ENTITY % p 'x'>]><a/>",
    "<!DOCTYPE a [<!ENTITY e '%p;'>]><a/>",
    "<!DOCTYPE a [<!ENTITY e '&#0;'>]><a/>",
    "<!DOCTYPE a [<![INCLUDE[<!ELEMENT a ANY>]]>]><a/>",
    "<!doctype a><a/>",
    "<!DOCTYPE a PUBLIC 'p'><a/>",
    "<!DOCTYPE a PUBLIC 'a\tb' 's'><a/>",
    "<?xml version='1.0'?><?xml version='1.0'?><a/>",
    " <?xml version='1.0'?><a/>",
    "<?xml encoding='UTF-8'?><a/>",
    "<?xml version='1.0' standalone='maybe'?><a/>",
    "<?xml version='1.0' encoding='UTF-16'?><a/>",
    "<?xml version='1.0' encoding='x-unknown'?><a/>",
    "<a>&undeclared;</a>",
    "<a>&#0;</a>",
    "<a>&#xD800;</a>",
    "<a b='1' b='2'/>",
    "<a></b>",
    "<a><b></a></b>",
    "<a/><b/>",
    "<a/>text",
    "<a/><!DOCTYPE a>",
    "<a>]]></a>",
    "<a x='<'/>",
    "<a x=1/>",
    "<a><?xml version='1.0'?></a>",
    "<a>\x01</a>",
    "<a>\xC3\x28</a>",
    "<a>\xED\xA0\x80</a>",
    "<a>\xF4\x90\x80\x80</a>",
    "<a><!-- a -- b --></a>",
    "",
    "   ",
    "text",
    "<a>unclosed",
    "<a><![CDATA[open",
    "<a",
    "<a>\xC3",
    "\r",
    "<a/>\r",
};

// With namespace processing.
const std::vector<std::string> c_NamespaceDocuments = {
    "<p:a xmlns:p='urn:p'><p:b p:x='1' y='2'/></p:a>",
    "<a xmlns='urn:d'><b xmlns=''><c/></b></a>",
    "<a xmlns='urn:d' xmlns:q='urn:q'><q:b q:c='1' xml:lang='en'/></a>",
    "<a xmlns:p='urn:1'><b xmlns:p='urn:2'><p:c/></b><p:d/></a>",
    "<!DOCTYPE a [<!ATTLIST a xmlns CDATA 'urn:def' xmlns:z CDATA 'urn:z' z:k CDATA 'v'>]>"
    "<a><z:b/></a>",
    "<!DOCTYPE a [<!ENTITY e '<p:b xmlns:p=\"urn:e\"/>'>]><a>&e;</a>",
    "<a:b:c/>",
    "<a xmlns:p='urn:p' p:x='1' p:x='2'/>",
    "<!DOCTYPE a [<!ENTITY a:b 'x'>]><a/>",
    "<!DOCTYPE a [<!ELEMENT a:b EMPTY>]><a/>",
    "<veryLongElementNameThatKeepsGoingAndGoing xmlns='urn:a-rather-long-namespace-name'>"
    "<anotherLongishLocalPartName><x/></anotherLongishLocalPartName>"
    "</veryLongElementNameThatKeepsGoingAndGoing>",
};

// Every prefix of these is fed as the whole (final) input.
const std::vector<std::string> c_Truncated = {
    "<?xml version='1.0'?><!DOCTYPE a [<!ENTITY e 'v'>]><a x='&e;'>t&e;<![CDATA[c]]>"
    "<?p d?><!--c--><b/>\xC3\xA9</a>",
    "<a>\xE2\x82\xAC\r\n<b y=\"2\"/></a>\r\n<!-- e -->",
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool hasXmlSuffix(const std::string& name) {
    for (const char* ext : {".xml", ".svg", ".xsl", ".xsd", ".rng", ".conf"}) {
        size_t n = strlen(ext);
        if (name.size() > n && name.compare(name.size() - n, n, ext) == 0) return true;
    }
    return false;
}

void collectFiles(const std::string& dir, int depth, std::vector<std::string>* out) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) && depth > 0)
            collectFiles(path, depth - 1, out);
        else if (S_ISREG(st.st_mode) && st.st_size < (1 << 20) && hasXmlSuffix(name))
            out->push_back(path);
    }
}

// XML files that Debian packages install; what is there depends on the
// machine, so at most a bounded sample of each folder is taken.
std::vector<std::string> installedXmlFiles() {
    std::vector<std::string> files;
    for (const char* dir : {"/usr/share/xml", "/usr/share/mime", "/usr/share/glib-2.0/schemas",
                            "/etc/fonts", "/usr/share/fontconfig", "/usr/share/dbus-1",
                            "/usr/share/icons/Adwaita/scalable", "/usr/share/polkit-1"}) {
        std::vector<std::string> found;
        collectFiles(dir, 3, &found);
        const size_t step = found.size() / 150 + 1;
        for (size_t i = 0; i < found.size(); i += step) files.push_back(found[i]);
    }
    return files;
}

}  // namespace

TEST(XmlOracleTest, MadeDocumentsMatchLibexpat) {
    for (const std::string& doc : c_Documents) {
        compareWithExpat(doc, doc, false);
        compareWithExpat(doc, doc, true);
    }
}

TEST(XmlOracleTest, NamespaceDocumentsMatchLibexpat) {
    int compared = 0;
    for (const std::string& doc : c_NamespaceDocuments)
        compared += compareWithExpat(doc, doc, true);
    EXPECT_GT(compared, 0);
}

TEST(XmlOracleTest, UTF16DocumentsMatchLibexpat) {
    const std::string doc =
        "<?xml version='1.0' encoding='UTF-16'?><a b='\xC3\xA9'>x\xE2\x82\xAC"
        "\xF0\x9F\x98\x80<![CDATA[c]]>&#65;</a>";
    for (bool big : {false, true}) {
        compareWithExpat("utf16 big " + std::to_string(big), toUtf16(doc, big), false);
        std::string bom = big ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
        compareWithExpat("utf16 bom big " + std::to_string(big), bom + toUtf16(doc, big), true);
    }
}

TEST(XmlOracleTest, EveryTruncationMatchesLibexpat) {
    for (const std::string& doc : c_Truncated) {
        for (size_t n = 0; n <= doc.size(); n++)
            compareWithExpat(doc.substr(0, n), doc.substr(0, n), false);
    }
}

TEST(XmlOracleTest, InstalledXmlFilesMatchLibexpat) {
    std::vector<std::string> files = installedXmlFiles();
    int compared = 0;
    for (const std::string& path : files) {
        std::string doc = readFile(path);
        compared += compareWithExpat(path, doc, false);
        compareWithExpat(path, doc, true);
    }
    if (files.empty()) GTEST_SKIP() << "no installed XML files on this machine";
    EXPECT_GT(compared, 0);
}
