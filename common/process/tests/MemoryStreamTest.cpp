// MemoryStreamC: growth, reading back, positions beyond the end, the three
// kinds of buffer and their refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/cmnlib/tests/ExpectAssert.h"
#include "common/file/tests/FileTestUtil.h"
#include "common/process/MemoryStreamC.h"

using filetest::recordedCodes;

namespace {

class MemoryStreamTest : public filetest::ErrBufFixture {};

std::vector<U8BitT> readAll(MemoryStreamC& stream) {
    std::vector<U8BitT> out;
    U8BitT chunk[333];
    FileXferT got;
    while ((got = stream.read(chunk, sizeof chunk)) > 0) {
        out.insert(out.end(), chunk, chunk + got);
    }
    EXPECT_EQ(got, 0);
    return out;
}

TEST_F(MemoryStreamTest, GrowsByHalfAgainPlusOneAndReadsBack) {
    MemoryStreamC stream(1024);
    std::vector<U8BitT> written;
    std::vector<size_t> sizes;
    for (int piece = 0; piece < 30; ++piece) {
        U8BitT bytes[100];
        for (int i = 0; i < 100; ++i) {
            bytes[i] = static_cast<U8BitT>(piece * 7 + i);
        }
        const size_t before = stream.bufferLength;
        ASSERT_EQ(stream.write(bytes, 100), 0);
        written.insert(written.end(), bytes, bytes + 100);
        const size_t end = written.size();
        if (stream.bufferLength != before) {
            EXPECT_EQ(stream.bufferLength, end * 3 / 2 + 1) << "after " << end << " bytes";
            sizes.push_back(stream.bufferLength);
        }
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{1651, 2551, 3901}));
    EXPECT_EQ(stream.length(), 3000);
    EXPECT_EQ(stream.position(), 3000);
    EXPECT_EQ(stream.seek(0, FROM_BEGINNING), 0);
    EXPECT_EQ(readAll(stream), written);
    EXPECT_TRUE(recordedCodes().empty());
}

TEST_F(MemoryStreamTest, ReadAtTheEndAndAfterClose) {
    MemoryStreamC stream(16);
    ASSERT_EQ(stream.write("abc", 3), 0);
    U8BitT byte;
    EXPECT_EQ(stream.read(&byte, 1), 0);
    EXPECT_EQ(stream.seek(100, FROM_BEGINNING), 100);
    EXPECT_EQ(stream.read(&byte, 1), 0);
    EXPECT_TRUE(recordedCodes().empty());

    EXPECT_EQ(stream.close(), 0);
    EXPECT_FALSE(stream.canRead());
    EXPECT_EQ(stream.read(&byte, 1), -1);
    EXPECT_EQ(stream.length(), -1);
    EXPECT_EQ(stream.seek(0, FROM_BEGINNING), -1);
    EXPECT_EQ(stream.write("x", 1), 0xE0CB0008);
    EXPECT_EQ(stream.setLength(0), 0xE0CB000B);
    EXPECT_EQ(recordedCodes(),
              (std::vector<ErrorT>{0xE0CB0006, 0xE0CB0005, 0xE0CB0007, 0xE0CB0008, 0xE0CB000B}));
}

TEST_F(MemoryStreamTest, SeekBeforeStartKeepsThePosition) {
    MemoryStreamC stream(8);
    ASSERT_EQ(stream.write("hello", 5), 0);
    ASSERT_EQ(stream.seek(2, FROM_BEGINNING), 2);
    EXPECT_EQ(stream.seek(-1, FROM_BEGINNING), -1);
    EXPECT_EQ(stream.seek(-3, FROM_CURRENT), -1);
    EXPECT_EQ(stream.seek(-6, FROM_END), -1);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE0CB000A, 0xE0CB000A, 0xE0CB000A}));
    EXPECT_EQ(stream.position(), 2);
    EXPECT_EQ(stream.seek(-5, FROM_END), 0);
    EXPECT_EQ(stream.seek(3, FROM_CURRENT), 3);
}

TEST_F(MemoryStreamTest, WriteBeyondTheEndFillsTheGapWithZeros) {
    MemoryStreamC stream(4);
    ASSERT_EQ(stream.write("abcd", 4), 0);
    ASSERT_EQ(stream.seek(10, FROM_END), 14);
    ASSERT_EQ(stream.write("Z", 1), 0);
    EXPECT_EQ(stream.length(), 15);
    size_t length = 0;
    const U8BitT* bytes = stream.getBuffer(&length);
    ASSERT_EQ(length, 15u);
    EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
    for (size_t i = 4; i < 14; ++i) {
        EXPECT_EQ(bytes[i], 0) << i;
    }
    EXPECT_EQ(bytes[14], 'Z');
}

TEST_F(MemoryStreamTest, ReadOnlyViewRefusesWrites) {
    const U8BitT text[] = {'r', 'o'};
    MemoryStreamC stream(text, sizeof text);
    EXPECT_TRUE(stream.canRead());
    EXPECT_FALSE(stream.canWrite());
    EXPECT_EQ(stream.length(), 2);
    EXPECT_EQ(stream.write("x", 1), 0xE0CB0008);
    EXPECT_EQ(stream.setLength(1), 0xE0CB000B);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE0CB0008, 0xE0CB000B}));
    EXPECT_EQ(readAll(stream), (std::vector<U8BitT>{'r', 'o'}));
}

TEST_F(MemoryStreamTest, FixedCallerBufferIsWrittenInPlaceButNotPastItsEnd) {
    U8BitT caller[4] = {'1', '2', '3', '4'};
    MemoryStreamC stream(caller, sizeof caller, true, false);
    ASSERT_EQ(stream.seek(1, FROM_BEGINNING), 1);
    ASSERT_EQ(stream.write("ab", 2), 0);
    EXPECT_EQ(std::memcmp(caller, "1ab4", 4), 0);
    EXPECT_EQ(stream.write("xyz", 3), 0xE0CB000B);
    EXPECT_EQ(std::memcmp(caller, "1ab4", 4), 0);
    EXPECT_EQ(stream.position(), 3);
    EXPECT_EQ(stream.length(), 4);
    EXPECT_EQ(recordedCodes(), std::vector<ErrorT>{0xE0CB000B});
}

TEST_F(MemoryStreamTest, ResizableCallerBufferIsLeftAloneAfterGrowth) {
    U8BitT caller[3] = {'a', 'b', 'c'};
    MemoryStreamC stream(caller, sizeof caller, true, true);
    ASSERT_EQ(stream.seek(0, FROM_END), 3);
    ASSERT_EQ(stream.write("d", 1), 0);
    EXPECT_TRUE(stream.ownBuffer);
    EXPECT_NE(stream.getBuffer(nullptr), caller);
    ASSERT_EQ(stream.seek(0, FROM_BEGINNING), 0);
    ASSERT_EQ(stream.write("X", 1), 0);
    EXPECT_EQ(std::memcmp(caller, "abc", 3), 0);
    ASSERT_EQ(stream.seek(0, FROM_BEGINNING), 0);
    EXPECT_EQ(readAll(stream), (std::vector<U8BitT>{'X', 'b', 'c', 'd'}));
}

struct SetLengthCaseT {
    size_t m_initial;
    FileSizeT m_newLength;
    size_t m_bufferAfter;
};

TEST_F(MemoryStreamTest, SetLengthShrinksOnlyLargeMostlyEmptyBuffers) {
    const SetLengthCaseT cases[] = {
        {4096, 0, 0},                                         // replaced by an empty one
        {1024, 0, 1024},                                      // small buffers are kept
        {4096, 2048, 4096},                                   // exactly half full: kept
        {4096, 2047, 2047}, {2000, 10, 10}, {100, 500, 500},  // growth by setLength is exact
    };
    for (const SetLengthCaseT& c : cases) {
        MemoryStreamC stream(c.m_initial);
        std::vector<U8BitT> fill(c.m_initial < 300 ? c.m_initial : 300, 0x5A);
        ASSERT_EQ(stream.write(fill.data(), static_cast<FileXferT>(fill.size())), 0);
        ASSERT_EQ(stream.setLength(c.m_newLength), 0);
        EXPECT_EQ(stream.bufferLength, c.m_bufferAfter) << c.m_initial << " -> " << c.m_newLength;
        EXPECT_EQ(stream.length(), c.m_newLength);
        EXPECT_TRUE(stream.canRead());
        // Kept data reads back; bytes added by the new length are zero.
        ASSERT_EQ(stream.seek(0, FROM_BEGINNING), 0);
        std::vector<U8BitT> back = readAll(stream);
        ASSERT_EQ(back.size(), static_cast<size_t>(c.m_newLength));
        for (size_t i = 0; i < back.size(); ++i) {
            ASSERT_EQ(back[i], i < fill.size() ? 0x5A : 0) << i;
        }
    }
}

TEST_F(MemoryStreamTest, SetLengthLeavesThePosition) {
    MemoryStreamC stream(16);
    ASSERT_EQ(stream.write("0123456789", 10), 0);
    ASSERT_EQ(stream.setLength(4), 0);
    EXPECT_EQ(stream.position(), 10);
    U8BitT byte;
    EXPECT_EQ(stream.read(&byte, 1), 0);
}

TEST(MemoryStreamAssert, BrokenPreconditions) {
    struct AssertCaseT {
        const char* m_text;
        int (*m_body)();
    };
    const AssertCaseT cases[] = {
        {"maxBytes >= 0",
         [] {
             MemoryStreamC stream(4);
             U8BitT byte;
             return stream.read(&byte, -1) == -1 ? 0 : 1;
         }},
        {"bytes >= 0 && bytes <= SSIZE_MAX",
         [] {
             MemoryStreamC stream(4);
             return stream.write("x", -1) == 0x80000006 ? 0 : 1;
         }},
        {"Bad whence parameter value",
         [] {
             MemoryStreamC stream(4);
             return stream.seek(0, static_cast<WhenceT>(7)) == -1 ? 0 : 1;
         }},
        {"newLength >= 0 && newLength < SSIZE_MAX",
         [] {
             MemoryStreamC stream(4);
             return stream.setLength(-2) == 0x80000006 ? 0 : 1;
         }},
    };
    for (const AssertCaseT& c : cases) {
        cmntest::AssertRunT run = cmntest::runContinuingAssert(c.m_body);
        EXPECT_TRUE(run.m_exited) << c.m_text;
        EXPECT_EQ(run.m_answer, 0) << c.m_text;
        EXPECT_NE(run.m_log.find(c.m_text), std::string::npos) << run.m_log;
    }
}

}  // namespace
