// The byte-stream helpers of StreamC over a scripted stream.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "NetTestSupport.h"
#include "common/netlib/SeekableStreamC.h"
#include "common/netlib/StreamC.h"

using nettest::RecordingWatcher;
using nettest::ScriptedStream;

namespace {

class StreamTest : public nettest::RegistryTest {};

constexpr ErrorT c_eagain = 0xE000000B;

TEST_F(StreamTest, ReadlineEndOfDataDropsTheUnfinishedLine) {
    ScriptedStream s(nullptr);
    s.feed("abc");
    char buf[16];
    EXPECT_EQ(0, s.readline(buf, sizeof buf));
}

TEST_F(StreamTest, ReadlineWithRoomTerminatesAfterTheNewline) {
    ScriptedStream s(nullptr);
    s.feed("ab\ncd\n");
    char buf[10];
    memset(buf, 'x', sizeof buf);
    ASSERT_EQ(3, s.readline(buf, 10));
    EXPECT_STREQ("ab\n", buf);
    ASSERT_EQ(3, s.readline(buf, 10));
    EXPECT_STREQ("cd\n", buf);
    EXPECT_EQ(0, s.readline(buf, 10));
}

// A line that fills the buffer is cut one byte short so that the buffer is
// always terminated; the rest of the line is read by the next call.
TEST_F(StreamTest, ReadlineAtTheLimitStillTerminates) {
    ScriptedStream s(nullptr);
    s.feed("ab\n");
    char buf[4] = {'x', 'x', 'x', 'x'};
    ASSERT_EQ(2, s.readline(buf, 3));
    EXPECT_STREQ("ab", buf);
    EXPECT_EQ('x', buf[3]);
    ASSERT_EQ(1, s.readline(buf, 3));
    EXPECT_STREQ("\n", buf);
}

TEST_F(StreamTest, ReadlineRefusesBuffersWithoutRoom) {
    ScriptedStream s(nullptr);
    s.feed("a\n");
    char buf[1] = {'x'};
    EXPECT_EQ(-1, s.readline(buf, 1));
    EXPECT_EQ('\0', buf[0]);
    EXPECT_EQ(-1, s.readline(buf, 0));
    EXPECT_EQ(-1, s.readline(nullptr, 8));
    EXPECT_EQ(0u, s.reads);
}

TEST_F(StreamTest, ReadlineFailureRecordsTheSystemError) {
    RecordingWatcher w(SN_Error);
    ScriptedStream s(&w);
    s.feed("a");
    s.result(-1);
    char buf[8];
    errno = ECONNRESET;
    EXPECT_EQ(-1, s.readline(buf, sizeof buf));
    EXPECT_EQ(static_cast<ErrorT>(0xE0000000u | ECONNRESET), s.error);
    EXPECT_EQ(1u, w.count(SN_Error));
}

TEST_F(StreamTest, ReadlineRetriesOtherResults) {
    ScriptedStream s(nullptr);
    s.feed("a");
    s.result(-3);
    s.feed("b\n");
    char buf[8];
    EXPECT_EQ(3, s.readline(buf, sizeof buf));
    EXPECT_STREQ("ab\n", buf);
}

TEST_F(StreamTest, BreadCollectsPiecesAndStopsAtTheEnd) {
    ScriptedStream s(nullptr);
    s.feed("ab");
    s.feed("c");
    s.feed("defg");
    char buf[8] = {};
    ASSERT_TRUE(s.bread(buf, 5));
    EXPECT_EQ(std::string("abcde"), std::string(buf, 5));
    EXPECT_FALSE(s.bread(buf, 3));  // two bytes, then end of data
}

TEST_F(StreamTest, BreadRepeatsOnlyAFreshEagain) {
    ScriptedStream s(nullptr);
    s.feed("a");
    s.result(-1, c_eagain);
    s.feed("b");
    char buf[2];
    ASSERT_TRUE(s.bread(buf, 2));
    EXPECT_EQ('b', buf[1]);

    // An EAGAIN left from earlier does not make a later failure look
    // transient.
    ScriptedStream stale(nullptr);
    stale.error = c_eagain;
    stale.result(-1);
    stale.feed("never read");
    EXPECT_FALSE(stale.bread(buf, 2));
    EXPECT_EQ(1u, stale.reads);
    EXPECT_EQ(c_eagain, stale.error);  // the recorded error is kept

    ScriptedStream other(nullptr);
    other.result(-1, 0xE0000068);
    EXPECT_FALSE(other.bread(buf, 2));
    EXPECT_EQ(0xE0000068, other.error);
}

TEST_F(StreamTest, BigEndianValues) {
    ScriptedStream s(nullptr);
    s.feed(std::string("\x12\x34\x56\x78\xFF\xFE", 6));
    EXPECT_EQ(0x12345678L, s.read32());
    EXPECT_EQ(static_cast<short>(0xFFFE), s.read16());
    EXPECT_EQ(0, s.error);

    ASSERT_TRUE(s.write32(0x0102030405L));
    ASSERT_TRUE(s.write16(static_cast<short>(0xABCD)));
    EXPECT_EQ(std::string("\x02\x03\x04\x05\xAB\xCD", 6), s.written);

    s.write_limit = 1;
    EXPECT_FALSE(s.write32(1));
    EXPECT_FALSE(s.write16(1));
}

TEST_F(StreamTest, ShortValueRecordsItsCodeUnlessAnErrorIsThere) {
    RecordingWatcher w(SN_Error);
    ScriptedStream s(&w);
    s.feed("ab");
    EXPECT_EQ(0, s.read32());
    EXPECT_EQ(0xE050000A, s.error);
    EXPECT_EQ(0xE050000A, w.lastParam(SN_Error));

    ScriptedStream t(&w);
    t.result(-1, 0xE0000068);
    EXPECT_EQ(0, t.read16());
    EXPECT_EQ(0xE0000068, t.error);
}

TEST_F(StreamTest, PrintWritesTheFormattedText) {
    ScriptedStream s(nullptr);
    EXPECT_EQ(1, s.print("%s %d\r\n", "GET", 42));
    EXPECT_EQ("GET 42\r\n", s.written);
    s.write_limit = 3;
    EXPECT_EQ(0, s.print("%s", "longer"));
}

TEST_F(StreamTest, PrintShowsTheStreamsSystemError) {
    ScriptedStream s(nullptr);
    s.error = 0xE0000000 | ECONNREFUSED;
    errno = EPERM;
    ASSERT_EQ(1, s.print("[%!]"));
    EXPECT_EQ("[" + std::string(strerror(ECONNREFUSED)) + "]", s.written);
}

TEST_F(StreamTest, DumpBlockLines) {
    std::string data;
    for (int i = 0; i < 20; ++i) data += static_cast<char>('A' + i);
    data[1] = ' ';
    data[2] = '\x7F';
    data[3] = '\x80';
    const std::string dump = StreamC::dumpBlock(data.data(), data.size());
    const size_t nl = dump.find('\n');
    ASSERT_NE(std::string::npos, nl);
    EXPECT_EQ(std::string::npos, dump.find('\n', nl + 1));
    EXPECT_EQ("0000: 41 20 7f 80 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 | A   EFGHIJKLMNOP",
              dump.substr(0, nl));
    EXPECT_EQ("0010: 51 52 53 54 " + std::string(36, ' ') + "| QRST", dump.substr(nl + 1));
    EXPECT_STREQ("", StreamC::dumpBlock("", 0));
}

TEST_F(StreamTest, DumpBlockGrowsItsBuffer) {
    StreamC::dumpBlock("x", 1);
    const std::string big(5000, '\0');
    const std::string dump = StreamC::dumpBlock(big.data(), big.size());
    // 312 full lines with their newlines and a last line of 8 bytes.
    EXPECT_EQ(312u * 73 + 6 + 48 + 2 + 8, dump.size());
    EXPECT_NE(std::string::npos, dump.find("\n1380: 00 "));
}

struct MemoryStream : SeekableStreamC {
    MemoryStream() : SeekableStreamC(nullptr) {}
    sxoff_t read(char*, sxoff_t) override { return 0; }
    sxoff_t write(const char*, sxoff_t) override { return 0; }
    BooleanT Readable() override { return true; }
    BooleanT Writable() override { return true; }
    sxoff_t Seek(sxoff_t offset, int whence) override {
        pos = whence == 0 ? offset : whence == 1 ? pos + offset : size + offset;
        return pos;
    }
    sxoff_t pos = 7;
    sxoff_t size = 100;
};

TEST_F(StreamTest, SeekableContentLengthKeepsThePosition) {
    MemoryStream m;
    EXPECT_TRUE(m.Seekable());
    EXPECT_EQ(100, m.ContentLength());
    EXPECT_EQ(7, m.pos);
    EXPECT_FALSE(m.ContentLength(5));
    ScriptedStream plain(nullptr);
    EXPECT_FALSE(plain.Seekable());
    EXPECT_EQ(-1, plain.ContentLength());
}

}  // namespace
