// The file retriever against nginx on loopback: outcomes and their log
// lines, the progress window's texts and cancel action, cancellation, the
// timed wait and the server-switch test.
#include <memory>
#include <string>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/testsupport/SlotIndex.h"
#include <cstdio>
#include "common/testsupport/servers/NginxC.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "lkilib/lki_FileWriterC.h"
#include "lkilib/lki_GUIStreamC.h"
#include "lkilib/tests/RetrievalTestSupport.h"

namespace {

using cmntest::readFile;
using cmntest::writeFile;
using testsupport::vtableSlot;

// Runs the progress window's cancel action once the first block arrived.
class CancellingProgressC : public lkitest::RecordingProgressC {
public:
    void IncrementProgress(LongLongT p_n) override {
        RecordingProgressC::IncrementProgress(p_n);
        if (GetCancelAction() != nullptr) GetCancelAction()();
    }
};

class RetrieverTest : public lkitest::RetrieverFixture {
protected:
    void SetUp() override {
        lkitest::RetrieverFixture::SetUp();
        m_data.assign(200000, 'r');
        ASSERT_TRUE(writeFile(m_web.Root() + "/app.bin", m_data));
        testsupport::NginxOptionsT plain;
        plain.dav = false;
        ASSERT_TRUE(m_web.Start(plain)) << m_web.Log();
    }
    void use(ngi_ProgressInteractionI* p_Progress) { m_manager.m_progress = p_Progress; }

    lki_FileRetrieverRetCodeT retrieve(const std::string& p_Path, const std::string& p_Dest,
                                       lki_FileRetrieverProgressInfoT p_Info = lki_FileRetrieverProgressInfoT()) {
        return m_retriever.RetrieveFromURL(m_web.Url(p_Path).c_str(), p_Dest.c_str(), &m_inform, p_Info);
    }

    testsupport::NginxC m_web;
    std::string m_data;
};

TEST(RetrieverLayout, SlotsAndDefaults) {
    EXPECT_EQ(vtableSlot(&lki_FileRetrieverI::RetrieveFromURL), 2);
    static_assert(FIL_RET_FAILED == 0 && FIL_RET_SUCCESS == 1 && FIL_RET_CANCELLED == 2);
    const lki_FileRetrieverProgressInfoT info;
    EXPECT_EQ(info.m_sFileType[0], '\0');
    EXPECT_EQ(info.m_nFiles, 1);
    EXPECT_EQ(info.m_nFileNo, 1);
    EXPECT_EQ(info.m_nExpectedFileSize + info.m_nTotalDownload + info.m_nDownloadedAlready, 0);
}

TEST(RetrieverLayout, CanSwitchServerBase) {
    const struct {
        uint32_t m_code;
        bool m_switch;
    } cases[] = {{0xE0500004, true}, {0xE0500190, true}, {0xE0500194, true}, {0xE0500006, true},
                 {0, false},         {0xE0500193, false}, {0xE05001F4, false}, {0xE0500015, false}};
    lki_FileRetrieverC retriever(nullptr);
    for (const auto& c : cases) {
        retriever.m_nLastError = c.m_code;
        EXPECT_EQ(static_cast<bool>(retriever.CanSwitchServerBase()), c.m_switch) << std::hex << c.m_code;
    }
}

TEST(RetrieverPreconditions, BrokenOnesFailTheRetrieval) {
    const struct {
        const char* m_url;
        const char* m_dest;
        const char* m_logged;
    } cases[] = {
        {"http://127.0.0.1:9/x", nullptr, "without a destination"},
        {"http://127.0.0.1:9/x", "", "without a destination"},
        {"http://127.0.0.1:9/x", "/tmp/lki_never_written", "before Initialize"},
        {"", "/tmp/lki_never_written", "without a URL"},
    };
    for (const auto& c : cases) {
        const cmntest::AssertRunT run = cmntest::runContinuingAssert([&c] {
            envtest::ContextChainT contexts(1);
            lki_FileRetrieverC retriever(nullptr);
            return static_cast<int>(retriever.RetrieveFromURL(c.m_url, c.m_dest, nullptr, lki_FileRetrieverProgressInfoT()));
        });
        EXPECT_TRUE(run.m_exited);
        EXPECT_EQ(run.m_answer, FIL_RET_FAILED);
        EXPECT_NE(run.m_log.find(c.m_logged), std::string::npos) << run.m_log;
    }
    const cmntest::AssertRunT wait = cmntest::runContinuingAssert(
        [] { return static_cast<int>(lki_FileRetrieverC::WaitBeforeRetry(5, nullptr, nullptr)); });
    EXPECT_EQ(wait.m_answer, 1) << "true at once, without waiting";
    EXPECT_NE(wait.m_log.find("WaitBeforeRetry without"), std::string::npos);
}

TEST_F(RetrieverTest, ASuccessfulRetrievalIsLoggedAndEndsTheProgress) {
    const std::string dest = m_dir.file("app.bin");
    EXPECT_EQ(retrieve("/app.bin", dest), FIL_RET_SUCCESS);
    EXPECT_TRUE(readFile(dest) == m_data);
    EXPECT_STREQ(m_retriever.MIME(), "application/octet-stream");
    EXPECT_EQ(m_retriever.GetLastError(), 0);
    EXPECT_TRUE(m_progress.called("SetCancelAction set"));
    EXPECT_EQ(m_progress.m_calls.back(), "EnableDownloadInformation off");
    EXPECT_TRUE(m_progress.called("SetCancelAction none"));
    EXPECT_TRUE(m_progress.called("SetMeasurementType 1"));
    EXPECT_TRUE(m_progress.called("SetProgressText Retrieving 1 file"));
    EXPECT_TRUE(m_progress.called("SetStatusText Installing from 127.0.0.1"));
    EXPECT_TRUE(m_progress.m_statusTruncated) << "the status text carries the URL truncator";
    EXPECT_GT(m_manager.m_flushes, 0) << "the user interface is serviced while the loop runs";
    EXPECT_EQ(m_manager.m_obtained, m_manager.m_released);
    EXPECT_EQ(m_manager.m_strings, 0);
    const std::string text = log();
    const std::string url = m_web.Url("/app.bin");
    EXPECT_NE(text.find("Downloading \"" + url + "\" to \"" + dest + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("  Retrieved 200000 bytes starting from offset 0"), std::string::npos) << text;
    EXPECT_NE(text.find("Download OK for \"" + url + "\""), std::string::npos) << text;
}

TEST_F(RetrieverTest, AFailedRetrievalRemovesTheCancelActionAndAllowsAnotherServer) {
    const std::string dest = m_dir.file("app.bin");
    ASSERT_TRUE(writeFile(dest, "old"));
    EXPECT_EQ(retrieve("/missing.bin", dest), FIL_RET_FAILED);
    EXPECT_EQ(readFile(dest), "old");
    EXPECT_EQ(static_cast<uint32_t>(m_retriever.GetLastError()), 0xE0500194u);
    EXPECT_TRUE(m_retriever.CanSwitchServerBase());
    EXPECT_TRUE(m_progress.called("SetCancelAction none"));
    EXPECT_EQ(m_retriever.MIME(), nullptr);
    ASSERT_EQ(m_inform.m_reports.size(), 1u);
    EXPECT_EQ(m_inform.m_reports[0].m_heading, "Error (s107m855)");
    EXPECT_TRUE(logged("Download FAILED for \"" + m_web.Url("/missing.bin") + "\""));
}

TEST_F(RetrieverTest, ABatchShowsItsPlaceAndKeepsTheCancelActionUntilTheLastFile) {
    lki_FileRetrieverProgressInfoT info;
    info.m_nFiles = 3;
    info.m_nFileNo = 1;
    info.m_nExpectedFileSize = 200000;
    info.m_nTotalDownload = 600000;
    info.m_nDownloadedAlready = 0;
    EXPECT_EQ(retrieve("/app.bin", m_dir.file("one"), info), FIL_RET_SUCCESS);
    EXPECT_TRUE(m_progress.called("SetProgressText Retrieving file 1 of 3\tapp.bin"));
    EXPECT_TRUE(m_progress.called("SetProgressMax 600000"));
    EXPECT_FALSE(m_progress.called("SetCancelAction none"));

    m_progress.m_calls.clear();
    std::snprintf(info.m_sFileType, sizeof(info.m_sFileType), "%s", "package");
    info.m_nFileNo = 3;
    info.m_nDownloadedAlready = 400000;
    info.m_nExpectedFileSize = 0;
    EXPECT_EQ(retrieve("/gone.bin", m_dir.file("three"), info), FIL_RET_FAILED);
    EXPECT_TRUE(m_progress.called("SetProgress 400000"));
    EXPECT_TRUE(m_progress.called("SetCancelAction none")) << "the last file ends it, even failed";
    EXPECT_EQ(m_progress.m_calls.back(), "EnableDownloadInformation off");

    m_progress.m_calls.clear();
    info.m_nFiles = 1;
    info.m_nFileNo = 1;
    info.m_nExpectedFileSize = 5;
    EXPECT_EQ(retrieve("/app.bin", m_dir.file("single"), info), FIL_RET_SUCCESS);
    EXPECT_TRUE(m_progress.called("SetProgressText Retrieving package\tapp.bin"));
    EXPECT_TRUE(m_progress.called("SetProgressMax 5"));
}

TEST_F(RetrieverTest, TheStatusVerbFollowsTheHeading) {
    const struct {
        const char* m_heading;
        const char* m_status;
    } cases[] = {
        {"Retrieving the catalogue", "Retrieving from 127.0.0.1"},
        {"Upgrading Acme 2", "Upgrading from 127.0.0.1"},
        {"Downgrading Acme 1", "Downgrading from 127.0.0.1"},
        {"Upgrading", "Installing from 127.0.0.1"},  // the verb's whole text, its blank too
        {"", "Installing from 127.0.0.1"},
    };
    for (const auto& c : cases) {
        m_progress.m_calls.clear();
        m_progress.SetHeading(ngi_OutputStringC(c.m_heading));
        EXPECT_EQ(retrieve("/app.bin", m_dir.file("v")), FIL_RET_SUCCESS);
        EXPECT_TRUE(m_progress.called(std::string("SetStatusText ") + c.m_status)) << c.m_heading;
    }
}

TEST_F(RetrieverTest, TheCancelActionStopsTheRetrievalAndKeepsTheOldFile) {
    CancellingProgressC cancelling;
    use(&cancelling);
    const std::string dest = m_dir.file("app.bin");
    ASSERT_TRUE(writeFile(dest, "old"));
    EXPECT_EQ(retrieve("/app.bin", dest), FIL_RET_CANCELLED);
    EXPECT_EQ(readFile(dest), "old");
    EXPECT_TRUE(m_inform.m_reports.empty());
    EXPECT_TRUE(cancelling.called("SetCancelAction none"));
    EXPECT_TRUE(logged("Download CANCELLED for \"" + m_web.Url("/app.bin") + "\""));
}

TEST_F(RetrieverTest, WaitBeforeRetry) {
    m_progress.SetProgressText(ngi_OutputStringC("before"));
    m_progress.m_calls.clear();
    EXPECT_TRUE(lki_FileRetrieverC::WaitBeforeRetry(0, &m_manager.m_stringMgr, &m_progress));
    EXPECT_TRUE(m_progress.m_calls.empty()) << "a wait of 0 does nothing";
    EXPECT_EQ(m_progress.m_updates, 0);
    EXPECT_TRUE(lki_FileRetrieverC::WaitBeforeRetry(1, &m_manager.m_stringMgr, &m_progress));
    EXPECT_EQ(m_progress.m_calls,
              (std::vector<std::string>{"SetProgressText Waiting 1 seconds before retrying", "SetProgressText before"}));
    EXPECT_EQ(m_progress.m_updates, 2);
    EXPECT_TRUE(logged("Waiting 1 seconds before retrying"));
}

TEST_F(RetrieverTest, TheGuiStreamFlushesTheManagerAndWatchesNothing) {
    lki_GUIStreamC gui(&m_manager);
    const int before = m_manager.m_flushes;
    EXPECT_EQ(gui.PollOrFd(static_cast<StrNotifyT>(62)), -1);
    EXPECT_EQ(m_manager.m_flushes, before + 1);
}

}  // namespace
