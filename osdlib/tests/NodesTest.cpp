// The nodes below "SOFTPKG", as a table: a fragment of a description and
// the node lines of its dump (kind and every getter's answer, indented by
// depth; "-" is absent).
#include <gtest/gtest.h>

#include <string>

#include "osdlib/tests/OsdTestSupport.h"

namespace {

struct CaseT {
    const char* m_sName;
    const char* m_sBody;
    const char* m_sNodes;
};

// The dump without its six package lines.
std::string nodeLines(const std::string& p_sDump) {
    size_t at = 0;
    for (int i = 0; i < 6 && at != std::string::npos; ++i) {
        at = p_sDump.find('\n', at);
        at = at == std::string::npos ? at : at + 1;
    }
    return at == std::string::npos ? p_sDump : p_sDump.substr(at);
}

const char c_impl[] =
    "implementation disksize=- memsize=- impltype=- vm=- banner=- bannerhyperlink=- md5=-";

const CaseT c_cases[] = {
    {"children in file order, variants in any case",
     "<IMPLEMENTATION/><dependency/><Symbol name=\"a\"/><sarnix::userdomain DEFAULT=\"d\"/>"
     "<CORVANE:PROPERTY NAME=\"p\">v</CORVANE:PROPERTY><corvane:symbol NAME=\"b\"/>"
     "<SARNIX::Property name=\"q\">w</SARNIX::Property>",
     "  implementation disksize=- memsize=- impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=0\n"
     "  dependency action=\"Assert\" type=- pkgname=- filtering=0\n"
     "  symbol name=\"a\" value=- mode=-\n"
     "  userdomain default=\"d\" inherit=- userselect=-\n"
     "  property name=\"p\" value=\"v\"\n"
     "  symbol name=\"b\" value=- mode=-\n"
     "  property name=\"q\" value=\"w\"\n"},
    {"plain PROPERTY, SPLASH, unknown elements, comments and CDATA are ignored",
     "<!-- c --><PROPERTY NAME=\"x\">y</PROPERTY><SPLASH HREF=\"s\"/><![CDATA[text]]>"
     "<UNKNOWN/><Corvane::Property NAME=\"z\"/><SYMBOL NAME=\"kept\"/>",
     "  symbol name=\"kept\" value=- mode=-\n"},
    {"sizes: negative, zero, digits then letters, too large, a later one without VALUE",
     "<IMPLEMENTATION><DISKSIZE VALUE=\"-5\"/><MEMSIZE VALUE=\"0\"/></IMPLEMENTATION>"
     "<IMPLEMENTATION><DISKSIZE VALUE=\" 12abc\"/><MEMSIZE VALUE=\"99999999999999999999\"/></IMPLEMENTATION>"
     "<IMPLEMENTATION><DISKSIZE VALUE=\"7\"/><DISKSIZE/><MEMSIZE VALUE=\"x\"/></IMPLEMENTATION>",
     "  implementation disksize=- memsize=0 impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=0\n"
     "  implementation disksize=12 memsize=- impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=0\n"
     "  implementation disksize=7 memsize=0 impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=0\n"},
    {"implementation texts; digests: MD5 in any case, SHA1 ignored, the later MD5 wins",
     "<IMPLEMENTATION><IMPLTYPE VALUE=\"msi\"/><VM VALUE=\"java\"/><BANNER HREF=\"b\"/>"
     "<BANNERHYPERLINK HREF=\"bh\"/><IMPLTYPE/><DIGEST ALGORITHM=\"md5\" VALUE=\"m1\"/>"
     "<DIGEST ALGORITHM=\"SHA1\" VALUE=\"s\"/><Corvane:Digest ALGORITHM=\"MD5\" VALUE=\"m2\"/>"
     "<DIGEST VALUE=\"none\"/></IMPLEMENTATION>",
     "  implementation disksize=- memsize=- impltype=- vm=\"java\" banner=\"b\" bannerhyperlink=\"bh\" "
     "md5=\"m2\" dependencies=0\n"},
    {"dependency data: callouts, code bases and symbols do not count, a dependency does",
     "<IMPLEMENTATION><CALLOUT/><CODEBASE/><SYMBOL/></IMPLEMENTATION>"
     "<IMPLEMENTATION><CODEBASE/><DEPENDENCY ACTION=\"Install\"/></IMPLEMENTATION>",
     "  implementation disksize=- memsize=- impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=0\n"
     "    callout action=\"Install\" type=- pkgname=- filtering=0 clsid=- class=- mandatory=- codebases=0[] "
     "attributes=[]\n"
     "    codebase filename=- href=- size=-\n"
     "    symbol name=- value=- mode=-\n"
     "  implementation disksize=- memsize=- impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=1\n"
     "    codebase filename=- href=- size=-\n"
     "    dependency action=\"Install\" type=- pkgname=- filtering=0\n"},
    {"filtering data: a nested description and code bases do not count, a filter does",
     "<DEPENDENCY TYPE=\"t\" PKGNAME=\"n\"><SOFTPKG NAME=\"inner\" VERSION=\"2\"><TITLE>In</TITLE>"
     "<SYMBOL NAME=\"s\"/></SOFTPKG><CODEBASE HREF=\"c\"/></DEPENDENCY>"
     "<DEPENDENCY><ARCHITECTURE VALUE=\"x86\"/><LANGUAGE/><OS VALUE=\"linux\"/><PROCESSOR VALUE=\"p\"/></DEPENDENCY>",
     "  dependency action=\"Assert\" type=\"t\" pkgname=\"n\" filtering=0\n"
     "    softpkg name=\"inner\" version=\"2\" title=\"In\" abstract=- license=- splash=- type=- format=- href=- "
     "selfupdate=0 selfpatch=0\n"
     "      symbol name=\"s\" value=- mode=-\n"
     "    codebase filename=- href=\"c\" size=-\n"
     "  dependency action=\"Assert\" type=- pkgname=- filtering=1\n"
     "    architecture value=\"x86\"\n"
     "    language value=-\n"
     "    os value=\"linux\"\n"},
    {"callouts: mandatory flags, three code bases (one without HREF), every attribute listed",
     "<IMPLEMENTATION><CALLOUT TYPE=\"t\" CLSID=\"{1}\" extra=\"x\" MANDATORY=\"TRUE\" CLASS=\"C\" ACTION=\"Skip\">"
     "<CODEBASE HREF=\"a\"/><CODEBASE FILENAME=\"f\"/><CODEBASE HREF=\"c\" SIZE=\"3\"/><OS/></CALLOUT>"
     "<Sarnix::Callout MANDATORY=\"yes\"/><corvane:callout/></IMPLEMENTATION>",
     "  implementation disksize=- memsize=- impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=0\n"
     "    callout action=\"Install\" type=\"t\" pkgname=- filtering=0 clsid=\"{1}\" class=\"C\" mandatory=1 "
     "codebases=3[\"a\",-,\"c\"] attributes=[\"ACTION\"=\"Skip\",\"CLASS\"=\"C\",\"CLSID\"=\"{1}\","
     "\"EXTRA\"=\"x\",\"MANDATORY\"=\"TRUE\",\"TYPE\"=\"t\"]\n"
     "      codebase filename=- href=\"a\" size=-\n"
     "      codebase filename=\"f\" href=- size=-\n"
     "      codebase filename=- href=\"c\" size=3\n"
     "    callout action=\"Install\" type=- pkgname=- filtering=0 clsid=- class=- mandatory=0 codebases=0[] "
     "attributes=[\"MANDATORY\"=\"yes\"]\n"
     "    callout action=\"Install\" type=- pkgname=- filtering=0 clsid=- class=- mandatory=- codebases=0[] "
     "attributes=[]\n"},
    {"prerequisites of each type; plain PREREQ and HARDWAREVALUE are ignored",
     "<IMPLEMENTATION><Corvane:Prereq TYPE=\"software\" NAME=\"n\" VERSION=\"1\" MATCH=\"m\" PRODUCTCODE=\"p\"/>"
     "<SARNIX::PREREQ TYPE=\"Hardware\" CLASS=\"cpu\" PROPERTY=\"speed\"><Corvane:HardwareValue VALUE=\"1\" "
     "MATCH=\">=\"/><HARDWAREVALUE VALUE=\"no\"/><sarnix::hardwarevalue VALUE=\"2\"/></SARNIX::PREREQ>"
     "<Corvane:Prereq TYPE=\"Other\" NAME=\"n\"/><Corvane:Prereq/><PREREQ TYPE=\"software\"/></IMPLEMENTATION>",
     "  implementation disksize=- memsize=- impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=0\n"
     "    prerequisite type=\"software\" software name=\"n\" version=\"1\" match=\"m\" productcode=\"p\"\n"
     "    prerequisite type=\"Hardware\" hardware class=\"cpu\" property=\"speed\"\n"
     "      hardwarevalue value=\"1\" match=\">=\"\n"
     "      hardwarevalue value=\"2\" match=-\n"
     "    prerequisite type=\"Other\"\n"
     "    prerequisite type=-\n"},
    {"code base sizes; user-domain flags",
     "<IMPLEMENTATION><CODEBASE/><CODEBASE SIZE=\"0\"/><CODEBASE SIZE=\"-1\"/>"
     "<CODEBASE SIZE=\"18446744073709551616\"/></IMPLEMENTATION>"
     "<USERDOMAIN INHERIT=\"True\" USERSELECT=\"false\"/><Corvane:UserDomain INHERIT=\"1\"/>",
     "  implementation disksize=- memsize=- impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=0\n"
     "    codebase filename=- href=- size=-\n"
     "    codebase filename=- href=- size=0\n"
     "    codebase filename=- href=- size=-\n"
     "    codebase filename=- href=- size=-\n"
     "  userdomain default=- inherit=1 userselect=0\n"
     "  userdomain default=- inherit=0 userselect=-\n"},
    {"operating systems with versions and environment symbols; the single values",
     "<IMPLEMENTATION><OS VALUE=\"linux\"><OSVERSION VALUE=\"5\"/><ENVSYMBOL NAME=\"e\" VALUE=\"v\" MODE=\"m\"/>"
     "<OSVERSION VALUE=\"6\"/><SYMBOL NAME=\"not here\"/></OS><OS/><PROCESSOR VALUE=\"x86_64\"/>"
     "<LOCALE VALUE=\"de\"/><LANGUAGE VALUE=\"en\"/></IMPLEMENTATION>",
     "  implementation disksize=- memsize=- impltype=- vm=- banner=- bannerhyperlink=- md5=- dependencies=0\n"
     "    os value=\"linux\"\n"
     "      osversion value=\"5\"\n"
     "      symbol name=\"e\" value=\"v\" mode=\"m\"\n"
     "      osversion value=\"6\"\n"
     "    os value=-\n"
     "    processor value=\"x86_64\"\n"
     "    locale value=\"de\"\n"
     "    language value=\"en\"\n"},
    {"properties: two words, no text, no name",
     "<Corvane:Property NAME=\"a\">two words</Corvane:Property><Corvane:Property NAME=\"b\"/>"
     "<Corvane:Property>text</Corvane:Property>",
     "  property name=\"a\" value=\"two words\"\n"
     "  property name=\"b\" value=\"\"\n"
     "  property name=\"\" value=\"text\"\n"},
};

TEST(Nodes, FragmentsAndTheirDumps) {
    for (const CaseT& c : c_cases) {
        osdtest::ReadT read(osdtest::softpkg(c.m_sBody));
        ASSERT_NE(read.get(), nullptr) << c.m_sName;
        EXPECT_EQ(nodeLines(read.dump()), c.m_sNodes) << c.m_sName;
    }
}

}  // namespace
