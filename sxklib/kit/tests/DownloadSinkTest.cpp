// The URL download sink and its Basic authoriser against real servers on
// loopback: nginx (files, a Basic realm, 403 and 404, a sparse file larger
// than the free space) and vsftpd; the user's side through recording
// interactions.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/netlib/AuthDomainC.h"
#include "common/netlib/BasicCredentialC.h"
#include "common/netlib/ByteRangesI.h"
#include "common/netlib/HTTPC.h"
#include "common/netlib/StreamRegistryC.h"
#include "common/netlib/URLC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"
#include "common/netlib/OpenSSLStreamC.h"
#include "common/string/api/Sys8C.h"
#include "common/openssl/proxy/OpenSSLI.h"
#include "common/testsupport/servers/BodyEndC.h"
#include "common/testsupport/servers/HttpFaultC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/TestCaC.h"
#include "common/testsupport/servers/VsftpdC.h"
#include "lkilib/lki_FileWriterC.h"
#include "lkilib/tests/RetrievalTestSupport.h"
#include "sxklib/kit/URLDumpC.h"
#include "sxklib/kit/sxkAuthoriserC.h"
#include "common/confapi/api/ConfigurationI.h"
#include "enclib/SXEncryptionC.h"
#include "lkilib/LkiServerManagerC.h"
#include "sxklib/sxk_ListC.h"

namespace {

using cmntest::readFile;
using cmntest::writeFile;
using lkitest::folderNames;
using lkitest::md5sum;
using testsupport::vtableSlot;

// Counts by walking the links of the shared list. The list lasts as long as the process and may
// already hold entries from earlier tests, so callers compare a count taken before a step with one
// taken after it and do not expect a fixed number.
size_t storedCredentials() {
    size_t n = 0;
    for (sxk_ListElemS* e = sxkAuthoriserC::Credentials()->Head(); e != nullptr; e = e->prNext) ++n;
    return n;
}

// Byte i is the low eight bits of i * 131 + (i >> 9). The second term moves each 512-byte block on
// by one, so a lost or swapped block changes the content: byte 0 is 0, while byte 512 is 67072 +
// 1, which leaves 1. The pattern starts over after 512 * 256 = 131072 bytes, so a shift by exactly
// that much would show only at the end of the text.
std::string sample(size_t p_Len) {
    std::string text(p_Len, '\0');
    for (size_t i = 0; i < p_Len; ++i) text[i] = static_cast<char>(i * 131 + (i >> 9));
    return text;
}

// Fixes the places of the virtual methods and the order of the sink's data members. The methods
// start at slot 2 because the destructor comes first in the table and fills slots 0 and 1.
TEST(DownloadSinkLayout, SlotsMembersAndMask) {
    EXPECT_EQ(vtableSlot(&URLDumpC::Observe), 2);
    EXPECT_EQ(vtableSlot(&URLDumpC::Watching), 3);
    EXPECT_EQ(vtableSlot(&URLDumpC::Open), 4);
    EXPECT_EQ(vtableSlot(&URLDumpC::Close), 5);
    EXPECT_EQ(vtableSlot(&sxkAuthoriserC::GetCredentials), 2);
    EXPECT_EQ(vtableSlot(&sxkAuthoriserC::SupportCredType), 3);
    // The mask is checked twice: by its names, which catches a flag added or dropped, and as the
    // number 115, which also catches a changed value behind one of the names.
    EXPECT_EQ(URLDumpC::c_nWatchMask, SN_Connect | SN_Read | SN_Error | SN_Close | SN_Report);
    EXPECT_EQ(URLDumpC::c_nWatchMask, 115);
    // Each member is compared with its successor while compiling, so a reordering stops the build.
    // Only the order is held: a member that grows, or a new one put between two others, still
    // passes.
    static_assert(FIELD_OFFSET(URLDumpC, m_oParams) < FIELD_OFFSET(URLDumpC, m_poFile));
    static_assert(FIELD_OFFSET(URLDumpC, m_poFile) < FIELD_OFFSET(URLDumpC, m_poUrl));
    static_assert(FIELD_OFFSET(URLDumpC, m_poUrl) < FIELD_OFFSET(URLDumpC, m_sUrl));
    static_assert(FIELD_OFFSET(URLDumpC, m_sUrl) < FIELD_OFFSET(URLDumpC, m_poStream));
    static_assert(FIELD_OFFSET(URLDumpC, m_poStream) < FIELD_OFFSET(URLDumpC, m_nBufLen));
    static_assert(FIELD_OFFSET(URLDumpC, m_nBufLen) < FIELD_OFFSET(URLDumpC, m_pBuf));
    static_assert(FIELD_OFFSET(URLDumpC, m_pBuf) < FIELD_OFFSET(URLDumpC, m_nRanges));
    static_assert(FIELD_OFFSET(URLDumpC, m_nRanges) < FIELD_OFFSET(URLDumpC, m_lInitialOffset));
    static_assert(FIELD_OFFSET(URLDumpC, m_lInitialOffset) < FIELD_OFFSET(URLDumpC, m_lTotalBytes));
    static_assert(FIELD_OFFSET(URLDumpC, m_lTotalBytes) < FIELD_OFFSET(URLDumpC, m_poInform));
    static_assert(FIELD_OFFSET(URLDumpC, m_poInform) < FIELD_OFFSET(URLDumpC, m_poQuery));
    static_assert(FIELD_OFFSET(URLDumpC, m_poQuery) < FIELD_OFFSET(URLDumpC, m_poStringMgr));
    static_assert(FIELD_OFFSET(URLDumpC, m_poStringMgr) < FIELD_OFFSET(URLDumpC, m_lContentLength));
    static_assert(FIELD_OFFSET(URLDumpC, m_lContentLength) < FIELD_OFFSET(URLDumpC, m_sContentType));
    static_assert(FIELD_OFFSET(URLDumpC, m_sContentType) < FIELD_OFFSET(URLDumpC, m_poBasicAuth));
    static_assert(FIELD_OFFSET(URLDumpC, m_poBasicAuth) < FIELD_OFFSET(URLDumpC, m_poNTLMAuth));
    static_assert(FIELD_OFFSET(URLDumpC, m_poNTLMAuth) < FIELD_OFFSET(URLDumpC, m_poNTLMShareAuth));
    static_assert(FIELD_OFFSET(URLDumpC, m_poNTLMShareAuth) < FIELD_OFFSET(URLDumpC, m_poKerbAuth));
    static_assert(FIELD_OFFSET(URLDumpC, m_poKerbAuth) < FIELD_OFFSET(URLDumpC, m_nLastError));
}

// The scheme and the word realm match in either case, and blanks are allowed before the scheme and
// around the equals sign, but one must stand between scheme and realm. A missing end quote takes
// the rest of the text as the realm. An empty quoted realm still counts and gives " @ h:80",
// whereas an unquoted one, another scheme, an empty text or null gives the host and port alone.
TEST(StripDomainTest, ResourceTexts) {
    const struct {
        const char* m_domain;
        const char* m_want;
    } cases[] = {
        {"Basic realm=\"Files\"", "Files @ h:80"},
        {"Basic realm=Files", "h:80"},
        {"Digest realm=\"Files\"", "h:80"},
        {"BASIC REALM = \"a b\"", "a b @ h:80"},
        {"  Basic\trealm=\"open", "open @ h:80"},
        {"Basic realm=\"\"", " @ h:80"},
        {"Basicrealm=\"x\"", "h:80"},
        {"Basic", "h:80"},
        {"", "h:80"},
        {nullptr, "h:80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lkitest::textOf(sxkAuthoriserC::StripDomain("h:80", c.m_domain)), c.m_want)
            << (c.m_domain ? c.m_domain : "null");
    }
}

// Gives each test an nginx on loopback with one readable and one locked file. The outcome members
// hold the result of the latest download() and are overwritten by the next, whereas the recorded
// interactions pile up until a test clears them.
class DownloadSinkTest : public lkitest::RetrievalFixture {
protected:
    void SetUp() override {
        lkitest::RetrievalFixture::SetUp();
        // Before anything asks for the TLS module (it is loaded once).
        getOpenSSL(1)->SetLibraryPath(KIT_TLS_MODULE_DIR);
        // Nothing known yet: the announced length becomes the maximum.
        m_progress.ngi_ProgressInteractionI::SetProgressMax(0);
        // 300000 bytes is more than two full periods of the sample pattern, and the tests repeat
        // the number as the expected length and progress total.
        m_data = sample(300000);
        ASSERT_TRUE(writeFile(m_web.Root() + "/a.bin", m_data));
        ASSERT_TRUE(writeFile(m_web.Root() + "/locked.bin", "secret"));
        // With no permission bits left, the server cannot open the file and answers 403, which the
        // HTTP error test depends on.
        chmod((m_web.Root() + "/locked.bin").c_str(), 0);
        testsupport::NginxOptionsT plain;
        plain.dav = false;
        ASSERT_TRUE(m_web.Start(plain)) << m_web.Log();
    }

    // Downloads p_Url into dest through a sink; the sink's last error.
    ErrorT download(const std::string& p_Url, const std::string& p_Dest, ngi_QueryInteractionI* p_Query = nullptr) {
        // The writer is declared outside the inner block so that it outlives the sink that writes
        // through it. Both are gone when the method returns, so tests look at the destination file
        // only after the two destructors have run.
        lki_FileWriterC writer(p_Dest.c_str(), false, true, &m_progress, &m_inform, &m_strings);
        ErrorT error;
        {
            URLDumpC dump(&writer, &m_auth, &m_inform, p_Query, &m_strings);
            dump.SetMaxBytes(m_maxBytes);
            dump.Open(p_Url.c_str(), nullptr, nullptr);
            // Open sets the transfer going and the loop carries it to its end. The results below
            // are therefore read after the loop, and inside the block because the sink is
            // destroyed where the block closes.
            StreamRegistryC::MainLoop();
            m_success = writer.Success();
            m_total = dump.GetTotalBytes();
            // The text is copied while the sink still exists, and a null type is turned into an
            // empty string, because a std::string must not be built from null.
            m_type = dump.ContentType() != nullptr ? dump.ContentType() : "";
            error = dump.GetLastError();
        }
        // Asked again after the sink's destructor, so that a failure which reaches the writer only
        // during that teardown also counts against the download.
        m_success = m_success && writer.Success();
        return error;
    }

    std::vector<long> shownCodes() const {
        std::vector<long> codes;
        for (const lkitest::ReportT& r : m_inform.m_reports) codes.push_back(r.m_code);
        return codes;
    }

    testsupport::NginxC m_web;
    std::string m_data;
    // Stands before m_inform because that member is built with its address. Members are made in
    // the order of declaration and destroyed in reverse, so the string manager outlives its user.
    ngi_StringManagerC m_strings;
    lkitest::RecordingInformC m_inform{&m_strings};
    lkitest::RecordingProgressC m_progress;
    lkitest::ScriptedAuthC m_auth;
    bool m_success = false;
    unsigned long m_total = 0;
    // Handed to each sink before Open. A test that needs a larger transfer raises it before
    // calling download().
    unsigned long m_maxBytes = URLDumpC::c_nDefaultMaxBytes;
    std::string m_type;
};

TEST_F(DownloadSinkTest, AFileArrivesWholeWithItsTypeAndLength) {
    const std::string dest = m_dir.file("a.bin");
    EXPECT_EQ(download(m_web.Url("/a.bin"), dest), 0);
    EXPECT_TRUE(m_success);
    EXPECT_TRUE(readFile(dest) == m_data);
    EXPECT_EQ(m_total, 300000u);
    EXPECT_EQ(m_type, "application/octet-stream");
    EXPECT_TRUE(m_inform.m_reports.empty());
    // The increments add up to the file size, so the progress bar ends exactly at the maximum that
    // was set from the announced length.
    EXPECT_EQ(m_progress.m_increments, 300000);
    EXPECT_TRUE(m_progress.called("SetProgressMax 300000")) << "the announced length becomes the maximum";
    EXPECT_EQ(lkitest::textOf(m_progress.GetProgressText()), "\ta.bin");
}

TEST_F(DownloadSinkTest, HttpErrorsAreLoggedShownAndKeepTheOldFile) {
    const std::string dest = m_dir.file("keep.bin");
    ASSERT_TRUE(writeFile(dest, "old"));
    // The HTTP status sits in the low 16 bits of the error: 0x194 is 404, and 0x193 further down
    // is 403.
    EXPECT_EQ(download(m_web.Url("/missing.bin"), dest), 0xE0500194);
    EXPECT_FALSE(m_success);
    ASSERT_EQ(m_inform.m_reports.size(), 1u);
    EXPECT_EQ(m_inform.m_reports[0].m_code, 0xE0500194);
    EXPECT_EQ(m_inform.m_reports[0].m_heading, "Error (s107m855)");
    EXPECT_NE(m_inform.m_reports[0].m_text.find("returned the following HTTP error message"), std::string::npos);
    EXPECT_EQ(m_inform.m_reports[0].m_text.find("{Re}"), std::string::npos);
    EXPECT_EQ(readFile(dest), "old");

    // Reports of the first download are dropped so that the count of one below belongs to the
    // second download alone.
    m_inform.m_reports.clear();
    if (geteuid() != 0) {
        // Without root nginx runs as this user, which reads the file despite its mode only as root.
        EXPECT_EQ(download(m_web.Url("/locked.bin"), dest), 0xE0500193);
        ASSERT_EQ(m_inform.m_reports.size(), 1u);
        EXPECT_EQ(m_inform.m_reports[0].m_heading, "Error (s107m854)");
    } else {
        EXPECT_EQ(download(m_web.Url("/locked.bin"), dest), 0xE0500193);
        ASSERT_EQ(m_inform.m_reports.size(), 1u);
        EXPECT_EQ(m_inform.m_reports[0].m_heading, "Error (s107m854)");
    }
    EXPECT_EQ(readFile(dest), "old");
    EXPECT_TRUE(logged("  Download failure: 404 Network error")) << log();
}

// A body that ends before its announced end is no file: the old file stays
// and no temporary is left beside it. A whole chunked body arrives decoded.
TEST_F(DownloadSinkTest, ABodyCutShortKeepsTheOldFile) {
    testsupport::HttpFaultC fault;
    ASSERT_TRUE(fault.Start()) << fault.Log();
    // A folder of its own makes the full listing below meaningful: the fixture's folder also holds
    // the retrieval log, which would hide the point that nothing but the old file remains.
    const std::string folder = m_dir.file("cut");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
    const std::string dest = folder + "/keep.bin";
    for (const char* kind : {"half", "last", "chunked", "range"}) {
        SCOPED_TRACE(kind);
        // Written afresh in each round, so every kind of cut starts from the same old file and a
        // round cannot pass on what an earlier one left.
        ASSERT_TRUE(writeFile(dest, "old"));
        m_inform.m_reports.clear();
        EXPECT_EQ(download(fault.Url(std::string("/cut/") + kind), dest), c_errHttpEarlyClose);
        EXPECT_FALSE(m_success);
        EXPECT_EQ(readFile(dest), "old");
        EXPECT_EQ(folderNames(folder), std::vector<std::string>{"keep.bin"});
    }
    // The counterpart from the same server: a chunked body that is complete replaces the old file,
    // so the failures above come from the cut and not from the chunked form as such.
    EXPECT_EQ(download(fault.Url("/chunked/x"), dest), 0);
    EXPECT_TRUE(m_success);
    EXPECT_EQ(readFile(dest), "chunked ok\n");
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"keep.bin"});
}

// Feeds ReportError directly, without a transfer. 403, 404 and 500 have headings of their own, and
// the other shown codes share s107m858. The detail depends on the code's upper part: 0xE1BB0001
// gives an OpenSSL number, 0xE0000002 the system's text for error 2, and an unknown kind its
// hexadecimal value. Code 21, the cancellation, reaches the log but not the user.
TEST_F(DownloadSinkTest, ReportErrorPicksTheMessageOfEachKind) {
    const struct {
        ErrorT m_code;
        bool m_shown;
        const char* m_heading;
        const char* m_detail;
    } cases[] = {
        {0xE0500193, true, "Error (s107m854)", "403 Network error"},
        {0xE0500194, true, "Error (s107m855)", "404 Network error"},
        {0xE05001F4, true, "Error (s107m857)", "500 Network error"},
        {0xE0500004, true, "Error (s107m858)", "4 Network error"},
        {0xE1BB0001, true, "Error (s107m858)", "OpenSSL error 0x1: "},
        {0xE0000002, true, "Error (s107m858)", "No such file or directory"},
        {0xE0990001, true, "Error (s107m858)", "0xE0990001 Unrecognized system error"},
        {0xE0500015, false, "", "21 Network error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_code));
        m_inform.m_reports.clear();
        // A writer without a file name or interactions is enough here, because only its success
        // flag is looked at, which ReportError must clear for every code, shown or not.
        lki_FileWriterC writer(nullptr, false, false, nullptr, nullptr, nullptr);
        URLDumpC dump(&writer, &m_auth, &m_inform, nullptr, &m_strings);
        dump.ReportError(c.m_code);
        EXPECT_FALSE(writer.Success());
        EXPECT_EQ(dump.GetLastError(), c.m_code);
        ASSERT_EQ(m_inform.m_reports.size(), c.m_shown ? 1u : 0u);
        if (c.m_shown) {
            EXPECT_EQ(m_inform.m_reports[0].m_heading, c.m_heading);
            EXPECT_NE(m_inform.m_reports[0].m_text.find(c.m_detail), std::string::npos) << m_inform.m_reports[0].m_text;
        }
    }
    // Read after the loop, because the hidden cancellation leaves its trace in the log alone.
    const std::string text = log();
    EXPECT_NE(text.find("  Download failure: 21 Network error"), std::string::npos) << "logged, not shown";
}

// Two ways to fail before any data flows: an empty address, which cannot be composed at all, and a
// scheme for which no working stream can be made. Both must give an error, and the first must
// leave no destination file behind.
TEST_F(DownloadSinkTest, AUrlThatCannotBeComposedFails) {
    EXPECT_EQ(download("", m_dir.file("x")), c_errDumpBadURL);
    EXPECT_FALSE(m_success);
    EXPECT_EQ(shownCodes(), std::vector<long>{static_cast<long>(c_errDumpBadURL)});
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("x")));
    // A stream that fails as it is made is reported once.
    m_inform.m_reports.clear();
    EXPECT_NE(download("gopher://127.0.0.1/x", m_dir.file("x")), 0);
    EXPECT_FALSE(m_success);
    EXPECT_EQ(m_inform.m_reports.size(), 1u);
}

TEST_F(DownloadSinkTest, ContentLargerThanTheFreeSpaceAsksFirst) {
    const FileNameC here(StringC(m_dir.path().c_str(), StringC::CC_SYS8));
    // Measured on the folder that receives the download, since the question is about the space on
    // that file system.
    const LongLongT free = FileService()->diskFree(&here);
    ASSERT_GT(free, 0);
    const std::string sparse = m_web.Root() + "/huge.bin";
    {
        std::ofstream(sparse).close();
        // truncate sets the length without writing data, so the file takes almost no space while
        // the server still announces 1 GB more than is free.
        ASSERT_EQ(truncate(sparse.c_str(), free + (1LL << 30)), 0);
    }
    // Within the download limit, so that the question comes.
    m_maxBytes = static_cast<unsigned long>(free + (2LL << 30));
    // No: the transfer stops before anything is written.
    lkitest::RecordingQueryC no(2);
    const std::string dest = m_dir.file("huge.bin");
    download(m_web.Url("/huge.bin"), dest, &no);
    ASSERT_EQ(no.m_questions.size(), 1u);
    EXPECT_EQ(no.m_questions[0].m_allowed, 6);
    EXPECT_EQ(no.m_questions[0].m_default, 4);
    EXPECT_EQ(no.m_questions[0].m_heading, "Insufficient disk space");
    // About 1 GB more than is free (the free space moves while the test runs).
    long kb = 0;
    ASSERT_EQ(sscanf(no.m_questions[0].m_text.c_str(), "Out of disk space.\nYou need to free %ld KB", &kb), 1)
        << no.m_questions[0].m_text;
    // 1 << 30 bytes are 1048576 KB of 1024 bytes. The bounds leave roughly 48000 KB below and
    // 51000 KB above for space that other programs take or release between the test's measurement
    // and the sink's.
    EXPECT_GT(kb, 1000000);
    EXPECT_LT(kb, 1100000);
    EXPECT_FALSE(m_success);
    EXPECT_EQ(m_total, 0u) << "nothing was read";
    EXPECT_TRUE(m_inform.m_reports.empty()) << "the answer No is no error";
    EXPECT_FALSE(std::filesystem::exists(dest));

    // Yes: the transfer goes on (stopped here by the test after the answer).
    struct YesThenStopC : lkitest::RecordingQueryC {
        YesThenStopC() : RecordingQueryC(4) {}
        int AskQuestion(int a, int d, const ngi_OutputStringC* t, const ngi_OutputStringC* h, const char* u,
                        const ngi_HelpDataI* hd, const ngi_OutputStringC* r) override {
            // Cancelled before the answer goes back, so the main loop ends soon after the Yes.
            // Otherwise the transfer would go on to fill the disk with the huge file.
            StreamRegistryC::SetCancelled(true);
            return RecordingQueryC::AskQuestion(a, d, t, h, u, hd, r);
        }
    } yes;
    lki_FileWriterC writer(dest.c_str(), false, false, &m_progress, &m_inform, &m_strings);
    URLDumpC dump(&writer, &m_auth, &m_inform, &yes, &m_strings);
    dump.SetMaxBytes(m_maxBytes);
    dump.Open(m_web.Url("/huge.bin").c_str(), nullptr, nullptr);
    StreamRegistryC::MainLoop();
    EXPECT_EQ(yes.m_questions.size(), 1u);
    EXPECT_TRUE(writer.Success()) << "Yes lets the transfer go on";
    // The maximum is set to the full announced length, which shows that the sink went past the
    // question and took up the transfer.
    EXPECT_TRUE(m_progress.called("SetProgressMax " + std::to_string(free + (1LL << 30))));
    unlink(sparse.c_str());
}

// The byte ranges a caller asks for.
class RangesC : public ByteRangesI {
public:
    explicit RangesC(std::vector<std::pair<ByteRangeLenT, ByteRangeLenT>> p_Ranges) : m_ranges(std::move(p_Ranges)) {}
    size_t Count() override { return m_ranges.size(); }
    ErrorT Get(size_t i, ByteRangeLenT& start, ByteRangeLenT& length) override {
        // An index past the end returns an error and leaves both outputs untouched. For a valid
        // index the pair is start and length, not start and end: {100, 50} means bytes 100 to 149.
        if (i >= m_ranges.size()) return 0x80000006;
        start = m_ranges[i].first;
        length = m_ranges[i].second;
        return 0;
    }
    std::vector<std::pair<ByteRangeLenT, ByteRangeLenT>> m_ranges;
};

// Passes, but the HTTP layer's multipart reply does not end after its last
// part: the poll loop turns (busy) until nginx closes the kept connection
// 60 s later. Enabled again once the range reader ends the transfer.
TEST_F(DownloadSinkTest, ASecondRangeCountsWithoutMovingTheInitialOffset) {
    const struct {
        std::vector<std::pair<ByteRangeLenT, ByteRangeLenT>> m_ranges;
        size_t m_count;
        unsigned long m_total;
    } cases[] = {
        {{{100, 50}, {1000, 70}}, 2, 120},
    };
    for (const auto& c : cases) {
        RangesC ranges(c.m_ranges);
        lki_FileWriterC writer(nullptr, false, false, nullptr, nullptr, nullptr);
        URLDumpC dump(&writer, &m_auth, &m_inform, nullptr, &m_strings);
        // The ranges object is passed by address and stands before the sink in the loop body, so
        // it is still alive while the main loop runs and when the sink is destroyed.
        dump.Open(m_web.Url("/a.bin").c_str(), nullptr, &ranges);
        StreamRegistryC::MainLoop();
        EXPECT_TRUE(writer.Success());
        EXPECT_EQ(dump.GetNumRanges(), c.m_count);
        // The offset stays at the start of the first range, 100, although a second part begins at
        // 1000. The total is 50 + 70 = 120, and the writer receives the same 120 bytes, without
        // the gap between the ranges.
        EXPECT_EQ(dump.GetInitialOffset(), 100u);
        EXPECT_EQ(dump.GetTotalBytes(), c.m_total);
        EXPECT_EQ(writer.Size(), static_cast<LongLongT>(c.m_total));
    }
}

TEST_F(DownloadSinkTest, FtpDownloadsAndFtpUrlsAddNoCredential) {
    testsupport::VsftpdC ftp;
    if (!ftp.Start()) GTEST_SKIP() << "vsftpd needs root";
    ASSERT_TRUE(writeFile(ftp.Root() + "/f.bin", m_data));
    const size_t before = storedCredentials();
    // The URL carries both a user and a password, so its scheme is the one reason for the list to
    // stay as it was.
    sxkAuthoriserC::AddCredentialFromURL(URLC("ftp://user:pw@127.0.0.1:21/f.bin", nullptr));
    EXPECT_EQ(storedCredentials(), before);
    const std::string dest = m_dir.file("f.bin");
    EXPECT_EQ(download(ftp.Url("/f.bin"), dest), 0);
    EXPECT_TRUE(m_success);
    EXPECT_EQ(md5sum(dest), md5sum(ftp.Root() + "/f.bin"));
}

// Adds a second nginx that speaks TLS with a certificate from a test authority made for the
// fixture. The plain server of the base class still runs beside it.
class TlsDownloadTest : public DownloadSinkTest {
protected:
    void SetUp() override {
        DownloadSinkTest::SetUp();
        ASSERT_TRUE(OpenSSLStreamC::IsSupported());
        ASSERT_TRUE(m_ca.Make({"good", "selfsigned"})) << m_ca.Log();
        ASSERT_TRUE(writeFile(m_tls.Root() + "/s.bin", m_data));
        testsupport::NginxOptionsT o;
        o.dav = false;
        o.cert = m_ca.Chain("good");
        o.key = m_ca.Key("good");
        ASSERT_TRUE(m_tls.Start(o)) << m_tls.Log() << m_tls.ErrorLog();
        set("CheckCertificateRevocation", "false");
        m_url = "https://localhost:" + std::to_string(m_tls.Port()) + "/s.bin";
    }
    // Must stay before m_ca, whose initialiser asks it for its port. In the other order Port()
    // would be called on an object not yet constructed.
    testsupport::NginxC m_crls;
    testsupport::TestCaC m_ca{m_crls.Port()};
    testsupport::NginxC m_tls;
    std::string m_url;
};

TEST_F(TlsDownloadTest, ATrustedServerDeliversAndAnUntrustedOneIsReported) {
    set("SSLCACertificateFile", m_ca.CaBundle());
    EXPECT_EQ(download(m_url, m_dir.file("s1")), 0);
    EXPECT_TRUE(m_success);
    EXPECT_TRUE(readFile(m_dir.file("s1")) == m_data);

    // A server whose certificate no trusted authority signed.
    testsupport::NginxC untrusted;
    ASSERT_TRUE(writeFile(untrusted.Root() + "/s.bin", m_data));
    testsupport::NginxOptionsT o;
    o.dav = false;
    o.cert = m_ca.Chain("selfsigned");
    o.key = m_ca.Key("selfsigned");
    ASSERT_TRUE(untrusted.Start(o)) << untrusted.ErrorLog();
    ASSERT_TRUE(writeFile(m_dir.file("old"), "old"));
    // Same content and path as before, with only the certificate changed, so the error can be
    // traced to the failed trust check.
    const ErrorT error = download("https://localhost:" + std::to_string(untrusted.Port()) + "/s.bin", m_dir.file("old"));
    EXPECT_NE(error, 0);
    EXPECT_FALSE(m_success);
    EXPECT_EQ(readFile(m_dir.file("old")), "old");
    ASSERT_EQ(m_inform.m_reports.size(), 1u);
    EXPECT_EQ(m_inform.m_reports[0].m_code, error);
    EXPECT_EQ(m_inform.m_reports[0].m_heading, "Error (s107m858)");
    // The 12 bits above the low 16 name the error's source, and 443 marks TLS. In 0xE1BB0001, for
    // example, the upper half is 0xE1BB, which masked with 0xFFF leaves 0x1BB, or 443.
    EXPECT_EQ(static_cast<int>((error >> 16) & 0xFFF), 443) << std::hex << error;
    EXPECT_NE(m_inform.m_reports[0].m_text.find("OpenSSL error 0x"), std::string::npos)
        << m_inform.m_reports[0].m_text.substr(0, 300);
}

// An answer without a length whose last bytes come with the server's
// close_notify (the connection left open after it) is a whole file at
// once; the same answer ended by a TCP close without close_notify is none.
TEST_F(TlsDownloadTest, TheServersCloseNotifyEndsTheFileAtOnce) {
    // The body's end is the subject here, not the certificate: the process
    // keeps the trust store of its first TLS connection.
    set("CheckServerCertificate", "false");
    set("TimeoutWait", "30");
    lki_FileRetrieverC::Terminate();
    ASSERT_TRUE(lki_FileRetrieverC::Initialize());
    testsupport::BodyEndC ends;
    ASSERT_TRUE(ends.Start(m_ca.Chain("good"), m_ca.Key("good"))) << ends.Log();
    const std::string dest = m_dir.file("e.bin");
    ASSERT_TRUE(writeFile(dest, "old"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(download(ends.Url("localhost", "/closenotify/300000"), dest), 0);
    // If the sink waited for the connection to close or for the timeout, this would take about the
    // 30 seconds set above. The bound of 10 leaves room for a slow machine and still tells the two
    // apart.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "a third of TimeoutWait";
    EXPECT_TRUE(m_success);
    EXPECT_TRUE(readFile(dest) == testsupport::BodyEndC::Body(300000));

    ASSERT_TRUE(writeFile(dest, "old"));
    // Without a length and without close_notify the receiver cannot tell a finished body from one
    // cut off on the way, so the sink has to refuse it even if all 300000 bytes came.
    EXPECT_NE(download(ends.Url("localhost", "/tcpclose/300000"), dest), 0);
    EXPECT_FALSE(m_success);
    EXPECT_EQ(readFile(dest), "old");
    // The exact listing shows that neither download left a temporary file beside the destination.
    EXPECT_EQ(folderNames(m_dir.path()), (std::vector<std::string>{"e.bin", "retrieval.log"}));
}

class BasicRealmTest : public DownloadSinkTest {
protected:
    void SetUp() override {
        DownloadSinkTest::SetUp();
        ASSERT_TRUE(writeFile(m_realm.Root() + "/p.bin", m_data));
        testsupport::NginxOptionsT o;
        o.dav = false;
        o.user = "agent";
        o.password = "right";
        // Basic first; once a credential comes, an NTLM challenge.
        o.locations = "location /ntlm/ {\nif ($http_authorization) {\nadd_header WWW-Authenticate NTLM always;\n"
                      "return 401;\n}\nauth_basic \"agent tests\";\nauth_basic_user_file " +
                      m_realm.Dir() + "/htpasswd;\nroot " + m_realm.Root() + ";\n}\n";
        ASSERT_TRUE(m_realm.Start(o)) << m_realm.Log();
        // The form in which the authoriser names a realm to the user, as StripDomain builds it, so
        // tests can compare it with what the interaction recorded.
        m_resource = "agent tests @ 127.0.0.1:" + std::to_string(m_realm.Port());
    }
    std::string withUser(const std::string& p_User) const {
        std::string url = m_realm.Url("/p.bin");
        return url.insert(7, p_User + "@");
    }
    testsupport::NginxC m_realm;
    std::string m_resource;
};

TEST_F(BasicRealmTest, AnHttpUrlWithCredentialsAsksNothing) {
    const size_t before = storedCredentials();
    EXPECT_EQ(download(withUser("agent:right"), m_dir.file("p1")), 0);
    EXPECT_TRUE(m_success);
    EXPECT_TRUE(m_auth.m_asked.empty());
    // One entry more shows that the answer came from the URL's own credential, which was added to
    // the shared list.
    EXPECT_EQ(storedCredentials(), before + 1);
    EXPECT_TRUE(readFile(m_dir.file("p1")) == m_data);
    EXPECT_EQ(log().find("right"), std::string::npos) << "no password in the log";
}

// The NTLM authoriser answers nothing for the Basic credential the stream
// holds and leaves the copy it was handed to the stream, which frees it.
TEST_F(BasicRealmTest, AnNtlmChallengeAfterBasicEndsTheTransferCleanly) {
    std::string url = m_realm.Url("/ntlm/p.bin");
    url.insert(7, "agent:right@");
    // The first request gets the Basic challenge. The second carries the right password, but nginx
    // runs the location's return before its password check, so the answer is 401 (0x191) with NTLM
    // on offer.
    EXPECT_EQ(download(url, m_dir.file("n1")), 0xE0500191);
    EXPECT_FALSE(m_success);
    EXPECT_TRUE(m_auth.m_asked.empty());
    const std::vector<std::string> lines = m_realm.AccessLog(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(" 401 agent"), std::string::npos) << lines[1];
}

TEST_F(BasicRealmTest, TheUserIsAskedAgainAfterARejection) {
    // The answers are given in this order: the first is refused by the server, which brings the
    // second question with its different wording.
    m_auth.m_script = {{"agent", "wrong"}, {"agent", "right"}};
    EXPECT_EQ(download(m_realm.Url("/p.bin"), m_dir.file("p2")), 0);
    EXPECT_TRUE(m_success);
    ASSERT_EQ(m_auth.m_asked.size(), 2u);
    EXPECT_EQ(m_auth.m_asked[0].first, m_resource);
    EXPECT_EQ(m_auth.m_asked[0].second, "Please enter your authentication details.");
    EXPECT_EQ(m_auth.m_asked[1].second, "The authentication details you supplied\nare incorrect. Please try again.");
    // The rejected answer is withdrawn from the interaction once, under the same resource name it
    // was asked for, before the right one is accepted.
    EXPECT_EQ(m_auth.m_removed, std::vector<std::string>{m_resource});
    EXPECT_TRUE(readFile(m_dir.file("p2")) == m_data) << "no 401 page in the file";

    // The answer is kept for the process: the next retrieval asks nothing.
    m_auth.m_asked.clear();
    EXPECT_EQ(download(m_realm.Url("/p.bin"), m_dir.file("p3")), 0);
    EXPECT_TRUE(m_auth.m_asked.empty());
    EXPECT_EQ(log().find("right"), std::string::npos);
}

TEST_F(BasicRealmTest, CancellingTheRequestAtLevelFullCancelsEverything) {
    const std::string realm = m_realm.Url("/p.bin");
    const std::string url = realm.substr(0, 7) + "localhost" + realm.substr(16);  // a host with no stored answer
    EXPECT_EQ(download(url, m_dir.file("c1")), 0xE0500015);
    EXPECT_FALSE(m_success);
    EXPECT_TRUE(StreamRegistryC::Cancelled());
    EXPECT_TRUE(m_inform.m_reports.empty()) << "a cancellation is not shown";
    // The flag belongs to the whole registry and not to one transfer, so it has to be cleared
    // before the next download and before the check below can mean anything.
    StreamRegistryC::SetCancelled(false);

    set("UserInteractionLevel", "Lite");
    const std::string other = realm.substr(0, 7) + "[::1]" + realm.substr(16);
    (void)other;
    // The same URL can be used again, since the cancelled question stored no credential. Below
    // level Full the missing answer ends this one transfer and leaves the registry running.
    EXPECT_EQ(download(url, m_dir.file("c2")), 0xE050001F);
    EXPECT_FALSE(m_success);
    EXPECT_FALSE(StreamRegistryC::Cancelled());
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("c2")));
}

// The configured download servers' credentials, their passwords stored
// encrypted, answer the realm without a question. Run in a child: the
// shared list and the download server list are filled once per process.
TEST_F(BasicRealmTest, DownloadServerCredentialsAnswerWithoutAQuestion) {
    StringC stored;
    ASSERT_EQ(SXEncryptionC(StringC(SXEncryptionC::mAES_256, StringC::CC_ASCII))
                  .Encrypt(StringC("right", StringC::CC_ASCII), &stored),
              0);
    const std::string storedText = std::string(Sys8C(stored));
    // Makes sure the password really is in its encrypted form before it goes into the file. A
    // plain text there could let the test pass without any decryption.
    ASSERT_EQ(storedText.rfind("!A2", 0), 0u) << storedText;
    const std::string ini = m_dir.file("machine.ini");
    ASSERT_TRUE(writeFile(ini, "[Corvane\\Common\\DownloadSettings\\Realm]\nProtocol=http\nHost=127.0.0.1\nPort=" +
                                   std::to_string(m_realm.Port()) + "\nUser=agent\nPassword=" + storedText + "\n"));
    const std::string url = m_realm.Url("/p.bin");
    const std::string dest = m_dir.file("d1");
    // The child reports through its exit code, as assertions that fail in there would not reach
    // this process. 10 to 14 name the step that failed: configuration, server list, download, an
    // unexpected question, or differing content.
    const cmntest::ChildResultT child = cmntest::runChild(m_dir.path(), "", [&]() {
        if (getConfiguration(1)->registry()->AddIniFile(StringC(ini.c_str(), StringC::CC_UTF8),
                                                        StringC("HKEY_LOCAL_MACHINE", StringC::CC_ASCII),
                                                        StringC("Software\\Corvane Corp", StringC::CC_ASCII)) != 0) {
            return 10;
        }
        LkiServerManagerI* manager = LkiServerManagerC::DownloadInstance();
        // Servers loaded earlier are dropped first, so the count of one proves that the entry came
        // from the file written above.
        manager->ClearServers();
        if (manager->LoadDownloadServers() != 0 || manager->GetNumberOfServers() != 1) return 11;
        // Has to follow the loading of the servers: with the pointer null, the next use makes a
        // new list and fills it from the servers known at that moment.
        sxkAuthoriserC::m_ploHTTPAuthInfo = nullptr;  // this process's own list
        if (download(url, dest) != 0 || !m_success) return 12;
        if (!m_auth.m_asked.empty()) return 13;
        return readFile(dest) == m_data ? 0 : 14;
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(child.m_code, 0);
}

}  // namespace
