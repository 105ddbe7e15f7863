// The retrieved-file writer over real files: fresh retrievals through a
// temporary file, resumed ones in place, gzip inflation with every header
// form and every kind of damage, digests against md5sum and the checks.
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/ErrBufI.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/IOStreamC.h"
#include "common/testsupport/LayoutCheck.h"
#include "common/testsupport/SlotIndex.h"
#include "lkilib/lki_FileWriterC.h"
#include "lkilib/tests/RetrievalTestSupport.h"

namespace {

using cmntest::readFile;
using cmntest::writeFile;
using lkitest::md5sum;
using testsupport::vtableSlot;

std::string sample(size_t p_Len, unsigned p_Seed = 7) {
    std::mt19937 gen(p_Seed);
    std::string text;
    text.reserve(p_Len);
    for (size_t i = 0; i < p_Len; ++i) text += static_cast<char>("abcdefgh \n"[gen() % 10]);
    return text;
}

std::string rawDeflate(const std::string& p_Data) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, p_Data.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p_Data.data()));
    z.avail_in = static_cast<uInt>(p_Data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string trailerOf(const std::string& p_Data) {
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(p_Data.data()), static_cast<uInt>(p_Data.size()));
    return le32(crc) + le32(static_cast<uint32_t>(p_Data.size()));
}

// A gzip member; p_Flags picks the optional header fields.
std::string gzipOf(const std::string& p_Data, unsigned char p_Flags = 0) {
    std::string g = {'\x1f', '\x8b', 8, static_cast<char>(p_Flags), 1, 2, 3, 4, 0, 3};
    if (p_Flags & 0x04) g += std::string("\x05\x00" "extra", 7);
    if (p_Flags & 0x08) g += std::string("name.txt\0", 9);
    if (p_Flags & 0x10) g += std::string("a comment\0", 10);
    if (p_Flags & 0x02) g += std::string("\x12\x34", 2);
    return g + rawDeflate(p_Data) + trailerOf(p_Data);
}

class FileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { getErrBuf(2)->reset(); }
    void TearDown() override { getErrBuf(2)->reset(); }

    std::unique_ptr<lki_FileWriterC> writer(const std::string& p_Name, bool p_Unzip, bool p_Check) {
        return std::make_unique<lki_FileWriterC>(p_Name.empty() ? nullptr : m_dir.file(p_Name).c_str(), p_Unzip,
                                                 p_Check, &m_progress, &m_inform, &m_strings);
    }

    // Opens, writes p_Data in pieces of p_Piece bytes and closes; the last
    // Write result.
    int feed(lki_FileWriterC& p_W, const std::string& p_Data, size_t p_Piece) {
        EXPECT_EQ(p_W.Open(), STATUS_OK);
        int last = 0;
        for (size_t at = 0; at < p_Data.size() && last >= 0; at += p_Piece) {
            const size_t n = std::min(p_Piece, p_Data.size() - at);
            last = p_W.Write(p_Data.data() + at, static_cast<int>(n));
        }
        return last;
    }

    std::vector<long> reportedCodes() const {
        std::vector<long> codes;
        for (const lkitest::ReportT& r : m_inform.m_reports) codes.push_back(r.m_code);
        return codes;
    }

    size_t entries(const std::string& p_Dir) {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(p_Dir)) {
            (void)e;
            ++n;
        }
        return n;
    }

    cmntest::TempDirT m_dir;
    ngi_StringManagerC m_strings;
    lkitest::RecordingInformC m_inform{&m_strings};
    lkitest::RecordingProgressC m_progress;
};

TEST(FileWriterLayout, SlotsMembersAndValues) {
    // The data sink's slots first (destructor in 0 and 1), then the writer's.
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::Open), 2);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::Write), 3);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::Close), 4);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::Error), 5);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::GetDestination), 6);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::Success), 7);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::Offset), 8);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::SetOffset), 9);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::GetPartialDest), 10);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::Check), 11);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::Remove), 12);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::Reset), 13);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::LastModified), 14);
    EXPECT_EQ(vtableSlot(&lki_FileWriterI::SetLastModified), 15);

    static_assert(FIELD_OFFSET(lki_FileWriterC, m_bUnzip) < FIELD_OFFSET(lki_FileWriterC, m_bCheck));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_bCheck) < FIELD_OFFSET(lki_FileWriterC, m_sPathname));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_sPathname) < FIELD_OFFSET(lki_FileWriterC, m_bClean));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_bClean) < FIELD_OFFSET(lki_FileWriterC, m_bClosed));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_bClosed) < FIELD_OFFSET(lki_FileWriterC, m_pFile));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_pFile) < FIELD_OFFSET(lki_FileWriterC, m_nSize));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_nSize) < FIELD_OFFSET(lki_FileWriterC, m_poMD5_c));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_poMD5_c) < FIELD_OFFSET(lki_FileWriterC, m_sDigest));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_sDigest) < FIELD_OFFSET(lki_FileWriterC, m_poZStream));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_poZStream) < FIELD_OFFSET(lki_FileWriterC, m_pcOutBuf));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_pcOutBuf) < FIELD_OFFSET(lki_FileWriterC, m_nOutBufLen));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_nOutBufLen) < FIELD_OFFSET(lki_FileWriterC, m_nZHeader));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_nZHeader) < FIELD_OFFSET(lki_FileWriterC, m_nZLen));
    static_assert(FIELD_OFFSET(lki_FileWriterC, m_nZLen) < FIELD_OFFSET(lki_FileWriterC, m_nInitialProgress));
    static_assert(sizeof(lki_FileWriterC::m_nZHeader) == 2);

    static_assert(STATUS_INVALID == 0 && STATUS_OK == 1 && STATUS_NOT_FOUND == 2 && STATUS_NO_TRANS == 3 &&
                  STATUS_OM == 4 && STATUS_BAD_ARG == 5 && STATUS_BAD_DATA == 6);
    static_assert(lki_FileWriterI::CHECK_OK == 0 && lki_FileWriterI::SIZE_DIFF == 1 &&
                  lki_FileWriterI::DIGEST_DIFF == 2 && lki_FileWriterI::PARTIAL_RETRY == 3 &&
                  lki_FileWriterI::FULL_RETRY == 4);
}

TEST_F(FileWriterTest, AFreshRetrievalGoesThroughAPrivateTemporaryFileAndReplacesTheOldOne) {
    const std::string dest = m_dir.file("app.bin");
    ASSERT_TRUE(writeFile(dest, "old contents"));
    const std::string data = sample(100000);
    auto w = writer("app.bin", false, true);
    ASSERT_EQ(w->Open(), STATUS_OK);
    const std::string partial = w->GetPartialDest();
    EXPECT_NE(partial, dest);
    EXPECT_EQ(partial.rfind(m_dir.path() + "/", 0), 0u) << partial;
    struct stat st;
    ASSERT_EQ(stat(partial.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(w->Write(data.data(), 60000), 60000);
    EXPECT_EQ(readFile(dest), "old contents") << "the destination is untouched until Close";
    ASSERT_EQ(w->Write(data.data() + 60000, 40000), 40000);
    EXPECT_EQ(w->Close(), STATUS_OK);
    EXPECT_TRUE(w->Success());
    EXPECT_EQ(readFile(dest), data);
    EXPECT_EQ(w->Size(), 100000);
    EXPECT_EQ(std::string(w->Digest()), md5sum(dest));
    EXPECT_EQ(entries(m_dir.path()), 1u) << "no temporary file is left";
    EXPECT_EQ(m_progress.m_increments, 100000);
    EXPECT_EQ(w->Check(100000, md5sum(dest).c_str()), lki_FileWriterI::CHECK_OK);
}

TEST_F(FileWriterTest, AFailedFreshRetrievalLeavesTheOldFileWhole) {
    const std::string dest = m_dir.file("app.bin");
    ASSERT_TRUE(writeFile(dest, "old contents"));
    auto w = writer("app.bin", false, false);
    ASSERT_EQ(w->Open(), STATUS_OK);
    ASSERT_EQ(w->Write("new", 3), 3);
    w->Error(nullptr);  // what the download sink does on a network error
    EXPECT_FALSE(w->Success());
    EXPECT_EQ(w->Close(), STATUS_OK);
    EXPECT_EQ(readFile(dest), "old contents");
    EXPECT_EQ(entries(m_dir.path()), 1u);
    EXPECT_TRUE(m_inform.m_reports.empty()) << "Error(null) shows nothing";
}

TEST_F(FileWriterTest, AFailedWriteMarksTheRetrievalFailed) {
    // A resumed retrieval writes in place: /dev/full refuses every byte.
    lki_FileWriterC w("/dev/full", false, false, &m_progress, &m_inform, &m_strings);
    w.SetOffset(1);
    ASSERT_EQ(w.Open(), STATUS_OK);
    EXPECT_EQ(w.Write("abc", 3), -1);
    EXPECT_TRUE(w.Success()) << "the write alone does not change success";
    w.Close();
    EXPECT_FALSE(w.Success()) << "but the retrieval is not reported whole";
}

TEST_F(FileWriterTest, AMissingDirectoryIsCreated) {
    auto w = writer("a/b/c/file.txt", false, false);
    ASSERT_EQ(w->Open(), STATUS_OK);
    ASSERT_EQ(w->Write("hello", 5), 5);
    EXPECT_EQ(w->Close(), STATUS_OK);
    EXPECT_EQ(readFile(m_dir.file("a/b/c/file.txt")), "hello");
}

TEST_F(FileWriterTest, OpenRefusesAnEmptyPathAndAnUnwritablePlace) {
    lki_FileWriterC empty("", false, false, nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.Open(), STATUS_BAD_ARG);
    ASSERT_TRUE(writeFile(m_dir.file("plain"), "x"));
    auto w = writer("plain/below", false, false);  // a file where the directory should be
    EXPECT_EQ(w->Open(), STATUS_BAD_DATA);
    EXPECT_EQ(w->Write("x", 1), -1);
}

TEST_F(FileWriterTest, AResumedRetrievalContinuesTheFileInPlace) {
    const std::string dest = m_dir.file("big.bin");
    const std::string old = sample(300, 1);
    ASSERT_TRUE(writeFile(dest, old));
    m_progress.SetProgress(1000);
    auto w = writer("big.bin", false, true);
    EXPECT_EQ(w->m_nInitialProgress, 1000);
    w->SetOffset(100);
    EXPECT_EQ(m_progress.GetProgress(), 1100);
    ASSERT_EQ(w->Open(), STATUS_OK);
    EXPECT_EQ(std::string(w->GetPartialDest()), dest);
    EXPECT_EQ(readFile(dest), old) << "the file is kept";
    EXPECT_EQ(m_progress.GetProgress(), 1100);
    ASSERT_EQ(w->Write("0123456789", 10), 10);
    EXPECT_EQ(w->Close(), STATUS_OK);
    std::string expected = old;
    expected.replace(100, 10, "0123456789");
    EXPECT_EQ(readFile(dest), expected);
    EXPECT_EQ(std::string(w->Digest()), "") << "a resumed retrieval is digested by Check";
    EXPECT_EQ(w->Check(300, md5sum(dest).c_str()), lki_FileWriterI::CHECK_OK);
    EXPECT_EQ(std::string(w->Digest()), md5sum(dest)) << "over the whole file";
    EXPECT_EQ(w->Size(), 300);
}

TEST_F(FileWriterTest, CheckSkipsWhatIsNotExpected) {
    ASSERT_TRUE(writeFile(m_dir.file("f"), ""));
    auto w = writer("f", false, true);
    feed(*w, "some data", 100);
    ASSERT_EQ(w->Close(), STATUS_OK);
    const std::string digest = md5sum(m_dir.file("f"));
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    const struct {
        LongLongT m_size;
        const char* m_digest;
        lki_FileWriterI::CheckResultT m_want;
    } cases[] = {
        {0, nullptr, lki_FileWriterI::CHECK_OK},
        {0, "", lki_FileWriterI::CHECK_OK},
        {9, "", lki_FileWriterI::CHECK_OK},
        {10, "", lki_FileWriterI::SIZE_DIFF},
        {10, digest.c_str(), lki_FileWriterI::SIZE_DIFF},
        {0, digest.c_str(), lki_FileWriterI::CHECK_OK},
        {9, upper.c_str(), lki_FileWriterI::CHECK_OK},
        {0, "0123456789abcdef0123456789abcdef", lki_FileWriterI::DIGEST_DIFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(w->Check(c.m_size, c.m_digest), c.m_want) << c.m_size << " " << (c.m_digest ? c.m_digest : "null");
    }
    // Without checking the digest is never compared.
    auto plain = writer("g", false, false);
    feed(*plain, "other", 100);
    plain->Close();
    EXPECT_EQ(plain->Check(0, "0123456789abcdef0123456789abcdef"), lki_FileWriterI::CHECK_OK);
    EXPECT_EQ(std::string(plain->Digest()), "");
}

TEST_F(FileWriterTest, CheckWithoutAPathOrOnAnOpenFile) {
    auto none = writer("", false, true);
    feed(*none, "x", 1);
    none->Close();
    EXPECT_EQ(none->Check(0, nullptr), lki_FileWriterI::SIZE_DIFF);
    const std::string path = m_dir.file("open");
    const cmntest::AssertRunT run = cmntest::runContinuingAssert([&path] {
        lki_FileWriterC open(path.c_str(), false, false, nullptr, nullptr, nullptr);
        open.Open();
        const int answer = open.Check(0, nullptr);
        open.Close();
        return answer;
    });
    EXPECT_TRUE(run.m_exited);
    EXPECT_EQ(run.m_answer, lki_FileWriterI::SIZE_DIFF);
    EXPECT_NE(run.m_log.find("Check on an open file"), std::string::npos) << run.m_log;
}

TEST_F(FileWriterTest, CloseTwiceAndAWriterWithoutAPath) {
    auto w = writer("", false, true);
    EXPECT_EQ(w->Open(), STATUS_OK);
    EXPECT_EQ(w->Write("abc", 3), 3);
    EXPECT_EQ(w->Write("", 0), 0);
    EXPECT_EQ(w->Write(nullptr, 3), -1);
    EXPECT_EQ(w->Size(), 3);
    EXPECT_EQ(m_progress.m_increments, 3);
    EXPECT_EQ(w->Close(), STATUS_OK);
    EXPECT_EQ(w->Close(), STATUS_BAD_ARG);
    EXPECT_STREQ(w->Digest(), "900150983cd24fb0d6963f7d28e17f72");  // MD5("abc")
    EXPECT_EQ(entries(m_dir.path()), 0u);
}

TEST_F(FileWriterTest, ResetReceivesTheRetrievalAgainWithoutInstallingTheFirstPart) {
    const std::string dest = m_dir.file("r");
    ASSERT_TRUE(writeFile(dest, "old"));
    auto w = writer("r", true, true);
    const std::string gz = gzipOf("first attempt");
    ASSERT_EQ(w->Open(), STATUS_OK);
    ASSERT_GT(w->Write(gz.data(), 12), 0);
    w->Reset();
    EXPECT_EQ(readFile(dest), "old");
    EXPECT_EQ(entries(m_dir.path()), 1u);
    EXPECT_TRUE(m_inform.m_reports.empty()) << "a reset is not a damaged stream";
    const std::string again = gzipOf("second attempt");
    EXPECT_GT(feed(*w, again, 5), 0);
    EXPECT_EQ(w->Close(), STATUS_OK);
    EXPECT_EQ(readFile(dest), "second attempt");
    EXPECT_EQ(std::string(w->Digest()), md5sum(dest));
}

TEST_F(FileWriterTest, RemoveDeletesTheDestination) {
    auto w = writer("gone", false, false);
    feed(*w, "x", 1);
    w->Close();
    EXPECT_TRUE(w->Remove());
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("gone")));
    EXPECT_FALSE(w->Remove());
}

TEST_F(FileWriterTest, WriteFromCopiesAPieceOfAStream) {
    const std::string src = m_dir.file("src");
    const std::string data = sample(10000, 3);
    ASSERT_TRUE(writeFile(src, data));
    std::unique_ptr<IOStreamC> in(FileService()->openFile(FileNameC(StringC(src.c_str(), StringC::CC_SYS8)),
                                                          FMODE_OPEN, FACCESS_READ, SHARE_READ, false));
    ASSERT_NE(in, nullptr);
    auto w = writer("dst", false, false);
    ASSERT_EQ(w->Open(), STATUS_OK);
    EXPECT_EQ(w->WriteFrom(in.get(), 100, 5000), 5000);
    EXPECT_EQ(w->WriteFrom(in.get(), 9000, 0), 1000);
    EXPECT_EQ(w->WriteFrom(nullptr, 0, 0), -1);
    w->Close();
    EXPECT_EQ(readFile(m_dir.file("dst")), data.substr(100, 5000) + data.substr(9000));
}

TEST_F(FileWriterTest, AGzipHeaderSplitAtEveryOffsetInflatesTheSame) {
    const std::string data = sample(20000, 5);
    for (unsigned char flags : {0x00, 0x1E, 0xFF & ~0xE1}) {
        const std::string gz = gzipOf(data, flags);
        const size_t headerEnd = gz.size() - rawDeflate(data).size() - 8;
        for (size_t split = 0; split <= headerEnd + 1; ++split) {
            getErrBuf(2)->reset();
            auto w = writer("out", true, true);
            ASSERT_EQ(w->Open(), STATUS_OK);
            ASSERT_EQ(w->Write(gz.data(), static_cast<int>(split)), static_cast<int>(split));
            ASSERT_EQ(w->Write(gz.data() + split, static_cast<int>(gz.size() - split)), static_cast<int>(gz.size() - split));
            ASSERT_EQ(w->Close(), STATUS_OK) << int(flags) << " at " << split;
            ASSERT_EQ(readFile(m_dir.file("out")), data) << int(flags) << " at " << split;
            ASSERT_EQ(std::string(w->Digest()), md5sum(m_dir.file("out")));
        }
    }
    EXPECT_TRUE(m_inform.m_reports.empty());
}

TEST_F(FileWriterTest, AllHeaderFlagsSetInOneByteWrites) {
    const std::string data = sample(5000, 9);
    const std::string gz = gzipOf(data, 0x1E);
    auto w = writer("out", true, false);
    EXPECT_EQ(feed(*w, gz, 1), 1);
    EXPECT_EQ(w->Close(), STATUS_OK);
    EXPECT_EQ(readFile(m_dir.file("out")), data);
    EXPECT_EQ(w->Size(), 5000);
}

TEST_F(FileWriterTest, AFirstByteThatIsNotGzip) {
    {
        auto w = writer("out", true, false);
        ASSERT_EQ(w->Open(), STATUS_OK);
        EXPECT_EQ(w->Write("PK\x03\x04", 4), -1) << "reported in the same call";
        EXPECT_FALSE(w->Success());
        EXPECT_EQ(reportedCodes(), std::vector<long>{static_cast<long>(0xE06B0386)});
        EXPECT_NE(m_inform.m_reports[0].m_text.find("not of the correct type"), std::string::npos);
        EXPECT_EQ(w->Write("more", 4), -1);
        w->Close();
        EXPECT_EQ(m_inform.m_reports.size(), 1u) << "reported once";
    }
    m_inform.m_reports.clear();
    {
        auto w = writer("out", true, false);
        ASSERT_EQ(w->Open(), STATUS_OK);
        EXPECT_EQ(w->Write("P", 1), 1) << "the last byte of a buffer: nothing yet";
        EXPECT_TRUE(m_inform.m_reports.empty());
        EXPECT_EQ(w->Write("K", 1), -1) << "the next call reports";
        EXPECT_EQ(reportedCodes(), std::vector<long>{static_cast<long>(0xE06B0386)});
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("out")));
}

TEST_F(FileWriterTest, DamagedStreamsFailAndLeaveTheOldFile) {
    const std::string data = sample(50000, 11);
    const std::string good = gzipOf(data);
    std::string corrupt = good;
    for (size_t i = 20; i < 60; ++i) corrupt[i] = static_cast<char>(0xFF);
    std::string badCrc = good;
    badCrc[good.size() - 8] ^= 1;
    std::string badLength = good;
    badLength[good.size() - 1] ^= 1;
    const struct {
        const char* m_name;
        std::string m_stream;
        bool m_writeFails;  // else Close reports it
    } cases[] = {
        {"corrupt deflate data", corrupt, true},
        {"a wrong CRC-32", badCrc, true},
        {"a wrong length", badLength, true},
        {"cut in the deflate data", good.substr(0, good.size() / 2), false},
        {"cut in the trailer", good.substr(0, good.size() - 3), false},
        {"cut in the header", good.substr(0, 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_name);
        m_inform.m_reports.clear();
        getErrBuf(2)->reset();
        ASSERT_TRUE(writeFile(m_dir.file("app"), "old"));
        auto w = writer("app", true, true);
        const int last = feed(*w, c.m_stream, 4096);
        EXPECT_EQ(last < 0, c.m_writeFails);
        const DataSinkStatusT closed = w->Close();
        EXPECT_EQ(closed, c.m_writeFails ? STATUS_OK : STATUS_BAD_DATA);
        EXPECT_FALSE(w->Success());
        EXPECT_EQ(reportedCodes(), std::vector<long>{static_cast<long>(0xE06B0385)});
        EXPECT_EQ(readFile(m_dir.file("app")), "old");
        EXPECT_EQ(entries(m_dir.path()), 1u);
    }
}

TEST_F(FileWriterTest, BytesAfterTheTrailerAreIgnored) {
    const std::string data = sample(1000, 2);
    auto w = writer("out", true, false);
    EXPECT_GT(feed(*w, gzipOf(data) + "trailing junk", 7), 0);
    EXPECT_EQ(w->Close(), STATUS_OK);
    EXPECT_EQ(readFile(m_dir.file("out")), data);
}

}  // namespace
