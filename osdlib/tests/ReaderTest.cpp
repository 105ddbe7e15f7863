// The reader's status, its message through an interaction manager, read
// errors, nesting limits, and what the parse never opens.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ngilib/ngi_StringManagerC.h"
#include "ngilib/tests/ManagerStub.h"
#include "osdlib/tests/OsdTestSupport.h"
#include "xmllib/xml_MemoryAllocatorC.h"

namespace {

using osdtest::TempDirT;

std::string errorText(const osd_DocumentFactoryC& p_oReader, osd_DocumentErrorT p_eExpected) {
    const char* text = nullptr;
    EXPECT_EQ(p_oReader.GetError(text), p_eExpected);
    EXPECT_NE(text, nullptr);
    return text != nullptr ? text : "";
}

TEST(Reader, StatusOfMissingFilesFilesWithoutRootAndGoodFiles) {
    TempDirT dir;
    osd_DocumentFactoryC reader;
    EXPECT_EQ(errorText(reader, OSD_ERROR_SUCCESS), "");

    for (const std::string& path : {dir.path(), dir.file("missing.osd")}) {
        EXPECT_EQ(reader.CreateDocumentFromFile(path.c_str(), nullptr), nullptr) << path;
        EXPECT_EQ(errorText(reader, OSD_ERROR_FILE_NOT_FOUND), "The file \"" + path + "\" does not exist");
    }
    // The address form is not supported and leaves the status alone.
    EXPECT_EQ(reader.CreateDocumentFromURL("http://127.0.0.1/x.osd", nullptr), nullptr);
    EXPECT_EQ(errorText(reader, OSD_ERROR_FILE_NOT_FOUND).find("The file"), 0u);
    // Destroying nothing only resets the status.
    reader.DestroyDocument(nullptr);
    EXPECT_EQ(errorText(reader, OSD_ERROR_SUCCESS), "");

    // No root: null with success.
    for (const char* text : {"", "<!-- only a comment -->", "not xml at all", "<?xml version=\"1.0\"?>"}) {
        const std::string path = dir.write("noroot.osd", text);
        EXPECT_EQ(reader.CreateDocumentFromFile(path.c_str(), nullptr), nullptr) << text;
        EXPECT_EQ(errorText(reader, OSD_ERROR_SUCCESS), "") << text;
    }

    // A failure, then a good read: the status is success again.
    EXPECT_EQ(reader.CreateDocumentFromFile(dir.file("missing.osd").c_str(), nullptr), nullptr);
    const std::string good = dir.write("good.osd", osdtest::softpkg("<TITLE>T</TITLE>"));
    osd_DocumentI* document = reader.CreateDocumentFromFile(good.c_str(), nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(errorText(reader, OSD_ERROR_SUCCESS), "");
    const char* title = nullptr;
    EXPECT_TRUE(document->GetTitle(title));
    EXPECT_STREQ(title, "T");
    reader.DestroyDocument(document);
}

TEST(Reader, AReadErrorIsNoEndOfFile) {
    // A regular file whose read fails (EIO at offset 0).
    osd_DocumentFactoryC reader;
    EXPECT_EQ(reader.CreateDocumentFromFile("/proc/self/mem", nullptr), nullptr);
    EXPECT_EQ(errorText(reader, OSD_ERROR_DOCUMENT_BAD_FORMAT),
              std::string("/proc/self/mem: ") + std::strerror(EIO));
}

TEST(Reader, ReadersShareOneInitialisationAndCopyTheirStatus) {
    osd_DocumentFactoryC first;
    EXPECT_TRUE(osd_DocumentFactoryC::s_bXMLInitialised);
    EXPECT_TRUE(xml_MemoryAllocatorC::s_bRecordAllocations);
    EXPECT_EQ(first.CreateDocumentFromFile("/nonexistent/x.osd", nullptr), nullptr);
    osd_DocumentFactoryC second(first);
    EXPECT_EQ(errorText(second, OSD_ERROR_FILE_NOT_FOUND), "The file \"/nonexistent/x.osd\" does not exist");
    osd_DocumentFactoryC third;
    third = second;
    osd_DocumentFactoryC& same = third;
    third = same;  // assignment to itself changes nothing
    EXPECT_EQ(errorText(third, OSD_ERROR_FILE_NOT_FOUND), "The file \"/nonexistent/x.osd\" does not exist");
    // Documents of one reader go back through another.
    osdtest::TempDirT dir;
    const std::string path = dir.write("d.osd", osdtest::softpkg(""));
    osd_DocumentI* document = first.CreateDocumentFromFile(path.c_str(), nullptr);
    ASSERT_NE(document, nullptr);
    third.DestroyDocument(document);
    EXPECT_EQ(errorText(third, OSD_ERROR_SUCCESS), "");
}

// A manager whose string manager is the plain one; obtaining and giving back
// are counted.
class StringsManagerT : public ngitest::ManagerStubT {
public:
    ngi_InteractionI* ObtainObject(unsigned long) override { return nullptr; }
    ngi_StringManagerI* ObtainStringManager() override {
        ++m_nObtained;
        return &m_oStrings;
    }
    void ReleaseStringManager() override { ++m_nReleasedStrings; }

    ngi_StringManagerC m_oStrings;
    int m_nObtained = 0;
    int m_nReleasedStrings = 0;
};

TEST(Reader, TheMessageIsFormedThroughTheInteractionManager) {
    StringsManagerT manager;
    osd_DocumentFactoryC reader;
    EXPECT_EQ(reader.CreateDocumentFromFile("/nonexistent/%s.osd", &manager), nullptr);
    EXPECT_EQ(errorText(reader, OSD_ERROR_FILE_NOT_FOUND), "The file \"/nonexistent/%s.osd\" does not exist");
    EXPECT_EQ(manager.m_nObtained, 1);
    EXPECT_EQ(manager.m_nReleasedStrings, 1);
    // A good file with the manager given: the parse forms its texts through it.
    TempDirT dir;
    const std::string path = dir.write("d.osd", "<!DOCTYPE SOFTPKG [<!ELEMENT SOFTPKG EMPTY>]><SOFTPKG><X/></SOFTPKG>");
    osd_DocumentI* document = reader.CreateDocumentFromFile(path.c_str(), &manager);
    ASSERT_NE(document, nullptr);
    reader.DestroyDocument(document);
}

// Internal subsets: a valid one with its entity; an invalid one still gives
// the document the parser's tree makes (values as far as the tree has them).
TEST(Reader, InternalSubsetsValidAndInvalid) {
    osdtest::ReadT valid(
        "<!DOCTYPE SOFTPKG [<!ELEMENT SOFTPKG (TITLE)><!ELEMENT TITLE (#PCDATA)>"
        "<!ATTLIST SOFTPKG NAME CDATA #IMPLIED><!ENTITY who \"entity text\">]>"
        "<SOFTPKG NAME=\"n\"><TITLE>&who;</TITLE></SOFTPKG>");
    ASSERT_NE(valid.get(), nullptr);
    const char* title = nullptr;
    EXPECT_TRUE(valid.get()->GetTitle(title));
    EXPECT_STREQ(title, "entity text");
    osdtest::ReadT invalid(
        "<!DOCTYPE SOFTPKG [<!ELEMENT SOFTPKG (ABSTRACT)><!ELEMENT TITLE (#PCDATA)>]>"
        "<SOFTPKG NAME=\"n\"><TITLE>entity text</TITLE><UNDECLARED/></SOFTPKG>");
    EXPECT_NE(invalid.get(), nullptr);
}

// A DTD named by the declaration is never opened: neither a file beside the
// document nor an address on this machine.
TEST(Reader, ExternalDtdsAreNeverRead) {
    TempDirT dir;
    const std::string dtd = dir.write("ext.dtd", "<!ENTITY secret \"from the outside\">");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dtd.c_str(), IN_OPEN | IN_ACCESS), 0);

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/ext.dtd";

    for (const std::string& system : {std::string("ext.dtd"), dtd, url}) {
        const std::string path = dir.write(
            "d.osd", "<!DOCTYPE SOFTPKG SYSTEM \"" + system + "\"><SOFTPKG><TITLE>[&secret;]</TITLE></SOFTPKG>");
        osd_DocumentFactoryC reader;
        osd_DocumentI* document = reader.CreateDocumentFromFile(path.c_str(), nullptr);
        ASSERT_NE(document, nullptr) << system;
        const char* title = nullptr;
        EXPECT_TRUE(document->GetTitle(title));
        EXPECT_EQ(std::string(title).find("outside"), std::string::npos) << system;
        reader.DestroyDocument(document);
    }
    char events[4096];
    EXPECT_EQ(read(watch, events, sizeof events), -1);
    EXPECT_EQ(errno, EAGAIN) << "the DTD beside the document was opened";
    EXPECT_EQ(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << "the DTD address got a connection";
    close(listener);
    close(watch);
}

int countOf(const std::string& p_sText, const std::string& p_sPart) {
    int n = 0;
    for (size_t at = p_sText.find(p_sPart); at != std::string::npos; at = p_sText.find(p_sPart, at + 1)) ++n;
    return n;
}

std::string nested(int p_nLevels) {
    std::string text;
    for (int i = 0; i < p_nLevels; ++i) text += "<SOFTPKG NAME=\"l" + std::to_string(i) + "\"><DEPENDENCY>";
    text += "<CODEBASE HREF=\"deepest\"/>";
    for (int i = 0; i < p_nLevels; ++i) text += "</DEPENDENCY></SOFTPKG>";
    return text;
}

TEST(Reader, NestedDescriptionsStopAfterThirtyTwoLevels) {
    {
        osdtest::ReadT read(nested(33));
        ASSERT_NE(read.get(), nullptr);
        const std::string dump = read.dump();
        EXPECT_EQ(countOf(dump, "softpkg "), 32);
        EXPECT_NE(dump.find("name=\"l32\""), std::string::npos);
        EXPECT_NE(dump.find("\"deepest\""), std::string::npos);
    }
    {
        osdtest::ReadT read(nested(34));
        ASSERT_NE(read.get(), nullptr);
        const std::string dump = read.dump();
        EXPECT_EQ(countOf(dump, "softpkg "), 32);
        EXPECT_EQ(dump.find("name=\"l33\""), std::string::npos);
        EXPECT_EQ(dump.find("\"deepest\""), std::string::npos);
    }
    // Far deeper than the cap (and than the parser's nesting limit, which
    // ends the tree there): no crash, no deep recursion.
    osdtest::ReadT deep(nested(10000));
    ASSERT_NE(deep.get(), nullptr);
    EXPECT_EQ(countOf(deep.dump(), "softpkg "), 32);
}

}  // namespace
