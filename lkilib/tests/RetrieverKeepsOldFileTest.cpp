// A retrieval replaces its destination only with a whole file that passed
// its checks: against scripted servers on loopback, a body past the size
// limit, a cut body, a wrong size or digest and a stalled server each fail
// in bounded time (TimeoutWait standing in for an unset NetworkTimeout)
// and leave the old file alone, with no temporary beside it.
#include <chrono>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/NetTypes.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/testsupport/servers/BodyEndC.h"
#include "common/testsupport/servers/HttpFaultC.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "lkilib/lki_FileWriterC.h"
#include "lkilib/tests/RetrievalTestSupport.h"
#include "sxklib/kit/URLDumpC.h"

namespace {

using cmntest::readFile;
using cmntest::writeFile;
using lkitest::folderNames;
using testsupport::BodyEndC;

constexpr int c_timeoutWait = 2;
// Generous: a few TimeoutWait and a slow machine.
constexpr double c_boundSeconds = 8 * c_timeoutWait;

class RetrieverKeepsOldFileTest : public lkitest::RetrieverFixture {
protected:
    void SetUp() override {
        lkitest::RetrieverFixture::SetUp();
        // The preferences are read when the network layer starts.
        set("NetworkTimeout", "");
        set("TimeoutWait", std::to_string(c_timeoutWait));
        restart();
        m_folder = m_dir.file("dest");
        ASSERT_TRUE(std::filesystem::create_directory(m_folder));
        m_dest = m_folder + "/app.bin";
        ASSERT_TRUE(m_web.Start()) << m_web.Log();
    }
    void restart() {
        lki_FileRetrieverC::Terminate();
        ASSERT_TRUE(lki_FileRetrieverC::Initialize());
    }

    // Retrieves p_Url into the destination, which holds "old" before;
    // p_Writer (checking on) sets what the file must be.
    lki_FileRetrieverRetCodeT retrieve(const std::string& p_Url, lki_FileWriterC* p_Writer = nullptr) {
        EXPECT_TRUE(writeFile(m_dest, "old"));
        const auto start = std::chrono::steady_clock::now();
        lki_FileRetrieverRetCodeT result;
        if (p_Writer != nullptr) {
            result = m_retriever.RetrieveFromURL(p_Url.c_str(), p_Writer, &m_inform, lki_FileRetrieverProgressInfoT(),
                                                 nullptr);
        } else {
            result = m_retriever.RetrieveFromURL(p_Url.c_str(), m_dest.c_str(), &m_inform,
                                                 lki_FileRetrieverProgressInfoT());
        }
        m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result;
    }
    // The destination still holds the old file, alone in its folder.
    void expectOldFileKept() {
        const std::string got = readFile(m_dest);
        EXPECT_TRUE(got == "old") << got.size() << " bytes: " << got.substr(0, 40);
        EXPECT_EQ(folderNames(m_folder), std::vector<std::string>{"app.bin"});
    }

    BodyEndC m_web;
    std::string m_folder;
    std::string m_dest;
    double m_seconds = 0;
};

TEST_F(RetrieverKeepsOldFileTest, AWholeBodyReplacesTheOldFile) {
    EXPECT_EQ(retrieve(m_web.Url("/file/300000")), FIL_RET_SUCCESS);
    EXPECT_TRUE(readFile(m_dest) == BodyEndC::Body(300000));
    EXPECT_EQ(folderNames(m_folder), std::vector<std::string>{"app.bin"});
}

// An endless body ends at the limit: at once when its length is announced,
// else when the bytes pass it. The default limit holds without the setting.
TEST_F(RetrieverKeepsOldFileTest, AnEndlessBodyFailsAtTheLimit) {
    const struct {
        const char* m_path;
        const char* m_limit;
        unsigned long m_bytes;
    } cases[] = {
        {"/endless/length", "1048576", 1048576},
        {"/endless/close", "1048576", 1048576},
        {"/endless/close", "", 16u << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.m_path) + " limit " + c.m_limit);
        set("NetworkMaxDownloadSize", c.m_limit);
        restart();
        m_inform.m_reports.clear();
        EXPECT_EQ(retrieve(m_web.Url(c.m_path)), FIL_RET_FAILED);
        EXPECT_LT(m_seconds, c_boundSeconds);
        expectOldFileKept();
        EXPECT_EQ(static_cast<uint32_t>(m_retriever.GetLastError()), c_errDumpTooLarge);
        ASSERT_EQ(m_inform.m_reports.size(), 1u);
        EXPECT_NE(m_inform.m_reports[0].m_text.find("larger than the download limit of " + std::to_string(c.m_bytes) +
                                                   " bytes (NetworkMaxDownloadSize)"),
                  std::string::npos)
            << m_inform.m_reports[0].m_text;
        EXPECT_LE(m_progress.m_increments, static_cast<LongLongT>(c.m_bytes)) << "nothing written past the limit";
        m_progress.m_increments = 0;
    }
    EXPECT_TRUE(logged("Download failure: The content is larger than the download limit of")) << log();
}

TEST_F(RetrieverKeepsOldFileTest, ACutBodyFails) {
    testsupport::HttpFaultC fault;
    ASSERT_TRUE(fault.Start()) << fault.Log();
    for (const char* kind : {"half", "chunked"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(retrieve(fault.Url(std::string("/cut/") + kind)), FIL_RET_FAILED);
        EXPECT_LT(m_seconds, c_boundSeconds);
        expectOldFileKept();
    }
}

// What the caller expects of the file is checked before it replaces the
// old one; Check then answers for what was received.
TEST_F(RetrieverKeepsOldFileTest, AFileOfAnotherSizeOrDigestFails) {
    const std::string body = BodyEndC::Body(5000);
    ASSERT_TRUE(writeFile(m_dir.file("want"), body));
    const std::string digest = lkitest::md5sum(m_dir.file("want"));
    ASSERT_EQ(digest.size(), 32u);
    const struct {
        LongLongT m_size;
        std::string m_digest;
        lki_FileWriterI::CheckResultT m_check;
        const char* m_words;
    } cases[] = {
        {5001, "", lki_FileWriterI::SIZE_DIFF, "5000 bytes where 5001 were expected"},
        {0, std::string(32, '0'), lki_FileWriterI::DIGEST_DIFF, " where 00000000000000000000000000000000 was expected"},
        {5000, digest, lki_FileWriterI::CHECK_OK, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_digest + " " + std::to_string(c.m_size));
        // Checking off: the expected digest turns it on.
        lki_FileWriterC writer(m_dest.c_str(), false, false, &m_progress, &m_inform, &m_manager.m_stringMgr);
        writer.SetExpected(c.m_size, c.m_digest.c_str());
        m_inform.m_reports.clear();
        const lki_FileRetrieverRetCodeT result = retrieve(m_web.Url("/file/5000"), &writer);
        EXPECT_EQ(writer.Check(c.m_size, c.m_digest.c_str()), c.m_check);
        if (c.m_words == nullptr) {
            EXPECT_EQ(result, FIL_RET_SUCCESS);
            EXPECT_TRUE(readFile(m_dest) == body);
            EXPECT_TRUE(m_inform.m_reports.empty());
            continue;
        }
        EXPECT_EQ(result, FIL_RET_FAILED);
        expectOldFileKept();
        ASSERT_EQ(m_inform.m_reports.size(), 1u);
        EXPECT_EQ(static_cast<uint32_t>(m_inform.m_reports[0].m_code), c_errWriterRefused);
        EXPECT_NE(m_inform.m_reports[0].m_text.find(c.m_words), std::string::npos) << m_inform.m_reports[0].m_text;
        const std::string text = log();
        EXPECT_NE(text.find("Download failure: the retrieved file is not the one expected: "), std::string::npos);
        EXPECT_NE(text.find(c.m_words), std::string::npos) << text;
    }
}

// A destination that cannot be opened (its folder is a file) delivered
// nothing: the retrieval fails, it does not end as a success without a file.
TEST_F(RetrieverKeepsOldFileTest, ADestinationThatCannotBeWrittenFails) {
    const std::string blocker = m_dir.file("blocker");
    ASSERT_TRUE(writeFile(blocker, "a file, not a folder"));
    const std::string dest = blocker + "/app.bin";
    EXPECT_EQ(m_retriever.RetrieveFromURL(m_web.Url("/file/5000").c_str(), dest.c_str(), &m_inform,
                                          lki_FileRetrieverProgressInfoT()),
              FIL_RET_FAILED);
    EXPECT_EQ(readFile(blocker), "a file, not a folder");
}

// No NetworkTimeout: TimeoutWait bounds a server that never answers and
// one that stops in the middle of a body.
TEST_F(RetrieverKeepsOldFileTest, AStalledServerFailsWithinTimeoutWait) {
    testsupport::HttpFaultC fault;
    ASSERT_TRUE(fault.Start()) << fault.Log();
    for (const char* path : {"/stall/x", "/stallbody/x"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(retrieve(fault.Url(path)), FIL_RET_FAILED);
        EXPECT_GE(m_seconds, c_timeoutWait - 0.5);
        EXPECT_LT(m_seconds, c_boundSeconds);
        EXPECT_EQ(static_cast<uint32_t>(m_retriever.GetLastError()), c_errNetIdle);
        expectOldFileKept();
    }
}

}  // namespace
