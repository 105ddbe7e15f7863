// Copying between streams with writeFrom and operator<<.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/Error.h"
#include "common/file/FileErrors.h"
#include "common/file/FileStreamC.h"
#include "common/file/tests/FileTestUtil.h"

using filetest::recordedCodes;
using filetest::s;

namespace {

// A source over a text that notes what each read asked for; it can be made
// to fail after a number of reads.
class TextSourceT : public InputStreamC {
public:
    explicit TextSourceT(std::string text, int failAfter = -1)
        : m_text(std::move(text)), m_failAfter(failAfter) {}
    FileXferT read(U8BitT* buf, FileXferT n) override {
        m_asked.push_back(n);
        if (m_failAfter >= 0 && static_cast<int>(m_asked.size()) > m_failAfter) {
            Error(0xE0000005, nullptr);  // EIO, as a failing source records it
            return -1;
        }
        size_t k = std::min(static_cast<size_t>(n), m_text.size() - m_at);
        std::copy(m_text.begin() + static_cast<long>(m_at),
                  m_text.begin() + static_cast<long>(m_at + k), buf);
        m_at += k;
        return static_cast<FileXferT>(k);
    }
    FileSizeT length() override { return static_cast<FileSizeT>(m_text.size()); }

    std::vector<FileXferT> m_asked;

private:
    std::string m_text;
    size_t m_at = 0;
    int m_failAfter;
};

// A sink that keeps what it is given, or fails on the given write.
class TextSinkT : public OutputStreamC {
public:
    explicit TextSinkT(int failOn = -1) : m_failOn(failOn) {}
    ErrorT write(const U8BitT* buf, FileXferT n) override {
        if (m_writes++ == m_failOn) {
            return Error(0xE000001C, nullptr);  // ENOSPC
        }
        m_text.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
        return 0;
    }
    ErrorT flush() override { return 0; }
    ErrorT setLength(FileSizeT) override { return 0; }

    std::string m_text;

private:
    int m_failOn;
    int m_writes = 0;
};

std::string pattern(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
    return out;
}

struct CopyCaseT {
    size_t m_available;
    FileXferT m_n;
    size_t m_copied;
};

TEST(OutputStreamCopy, LimitsTable) {
    const CopyCaseT cases[] = {
        {5000, 0, 5000},    {5000, -1, 5000}, {5000, 1500, 1500}, {5000, 1024, 1024},
        {1000, 1500, 1000}, {0, 0, 0},        {2048, 0, 2048},    {3000, 1, 1},
    };
    for (const CopyCaseT& c : cases) {
        SCOPED_TRACE(std::to_string(c.m_available) + " bytes, n " + std::to_string(c.m_n));
        const std::string text = pattern(c.m_available);
        TextSourceT in(text);
        TextSinkT out;
        EXPECT_EQ(out.writeFrom(in, c.m_n), 0);
        EXPECT_EQ(out.m_text, text.substr(0, c.m_copied));
        for (FileXferT asked : in.m_asked) EXPECT_LE(asked, 1024);
    }
}

TEST(OutputStreamCopy, StreamOperatorCopiesEverything) {
    const std::string text = pattern(4000);
    TextSourceT in(text);
    TextSinkT out;
    OutputStreamC& same = out << in;
    EXPECT_EQ(&same, &out);
    EXPECT_EQ(out.m_text, text);
}

TEST(OutputStreamCopy, FailingWriteStopsWithItsCode) {
    getErrBuf(2)->reset();
    TextSourceT in(pattern(5000));
    TextSinkT out(1);
    EXPECT_EQ(out.writeFrom(in, 0), c_errStreamWrite);
    EXPECT_EQ(out.m_text, pattern(1024));
    EXPECT_EQ(in.m_asked.size(), 2u);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE000001C, c_errStreamWrite}));
    EXPECT_EQ(filetest::lastText(), "Failed to write to a stream");
    getErrBuf(2)->reset();
}

// A source that fails is not taken for one that ended.
TEST(OutputStreamCopy, FailingReadIsAFailure) {
    getErrBuf(2)->reset();
    TextSourceT in(pattern(5000), 2);
    TextSinkT out;
    EXPECT_EQ(out.writeFrom(in, 0), 0xE0000005);
    EXPECT_EQ(out.m_text, pattern(2048));
    EXPECT_EQ(recordedCodes(), std::vector<ErrorT>{0xE0000005});
    getErrBuf(2)->reset();
}

TEST(OutputStreamCopy, FileToFile) {
    getErrBuf(2)->reset();
    cmntest::TempDirT dir;
    const std::string text = pattern(10000);
    ASSERT_TRUE(cmntest::writeFile(dir.file("from"), text));
    std::unique_ptr<IOStreamC> from(FileStreamC::openFile(
        FileNameC(s(dir.file("from"))), FMODE_OPEN, FACCESS_READ, SHARE_READ, false));
    std::unique_ptr<IOStreamC> to(FileStreamC::openFile(
        FileNameC(s(dir.file("to"))), FMODE_CREATENEW, FACCESS_WRITE, SHARE_NONE, false));
    ASSERT_TRUE(from && to);
    EXPECT_EQ(to->writeFrom(*from, 7000), 0);
    EXPECT_EQ(to->flush(), 0);
    EXPECT_EQ(cmntest::readFile(dir.file("to")), text.substr(0, 7000));
    EXPECT_EQ(getErrBuf(2)->count(), 0u);
}

}  // namespace
