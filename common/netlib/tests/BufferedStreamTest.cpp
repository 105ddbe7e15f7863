// The buffered stream over a scripted stream: lines and data handed out the
// same whatever pieces the wrapped stream delivers, the output buffer, the
// events passed up and down, and the transfer parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "common/netlib/BufferedStreamC.h"
#include "common/netlib/GUIStreamC.h"
#include "common/netlib/NetParamC.h"

using nettest::RecordingWatcher;
using nettest::ScriptedStream;

namespace {

class BufferedStreamTest : public nettest::RegistryTest {};

// Feeds text in pieces of `piece` bytes (0: whole) and reads until the end
// with reads of n bytes; each read result is one element.
std::vector<std::string> readAll(const std::string& text, size_t piece, int size, sxoff_t n) {
    ScriptedStream* inner = new ScriptedStream(nullptr);
    if (piece == 0) piece = text.size() == 0 ? 1 : text.size();
    for (size_t at = 0; at < text.size(); at += piece) inner->feed(text.substr(at, piece));
    BufferedStreamC b(inner, size, nullptr);
    std::vector<std::string> out;
    std::vector<char> dst(static_cast<size_t>(n));
    for (int guard = 0; guard < 100000; ++guard) {
        const sxoff_t r = b.read(dst.data(), n);
        if (r <= 0) break;
        out.emplace_back(dst.data(), static_cast<size_t>(r));
    }
    return out;
}

struct LineCaseT {
    const char* name;
    std::string feed;
    int size;  // buffers are twice this
    sxoff_t n;
    bool exact;  // the same pieces at every split (else only valid ones)
    std::vector<std::string> pieces;
};

TEST_F(BufferedStreamTest, LinesAreTheSameForEverySplitOfTheFeed) {
    const std::string longLine(40, 'x');
    const LineCaseT cases[] = {
        {"lines", "a\nbc\n\ndef\n", 512, 100, true, {"a\n", "bc\n", "\n", "def\n"}},
        {"CRLF lines", "HTTP/1.0 200 OK\r\nA: b\r\n\r\n", 512, 100, true,
         {"HTTP/1.0 200 OK\r\n", "A: b\r\n", "\r\n"}},
        {"partial line at the end", "one\ntwo", 512, 100, true, {"one\n", "two"}},
        {"reads shorter than a line", "abcdef\ngh\n", 512, 4, true, {"abcd", "ef\n", "gh\n"}},
        // 32-byte buffer: a line of at least 16 bytes is handed out unfinished.
        {"line longer than half the buffer", longLine + "\nz\n", 16, 16, false,
         {std::string(16, 'x'), std::string(16, 'x'), std::string(8, 'x') + "\n", "z\n"}},
        {"empty feed", "", 512, 100, true, {}},
    };
    for (const LineCaseT& c : cases) {
        EXPECT_EQ(c.pieces, readAll(c.feed, 0, c.size, c.n)) << c.name;
        for (size_t piece = 1; piece <= 7; ++piece) {
            const std::vector<std::string> split = readAll(c.feed, piece, c.size, c.n);
            if (c.exact) {
                EXPECT_EQ(c.pieces, split) << c.name << " piece " << piece;
                continue;
            }
            std::string again;
            for (size_t i = 0; i < split.size(); ++i) {
                const std::string& s = split[i];
                again += s;
                // A whole line, a long line's part, or the tail.
                const bool line = !s.empty() && s.back() == '\n';
                const bool longPart = s.size() >= static_cast<size_t>(c.size);
                EXPECT_TRUE(line || longPart || i + 1 == split.size())
                    << c.name << " piece " << piece << ": " << s;
            }
            EXPECT_EQ(c.feed, again) << c.name << " piece " << piece;
        }
    }
}

TEST_F(BufferedStreamTest, EndOfDataAfterThePartialLineReadsZeroAndReportsClose) {
    RecordingWatcher w(SN_Close | SN_Read);
    ScriptedStream* inner = new ScriptedStream(nullptr);
    inner->feed("tail");
    BufferedStreamC b(inner, 512, &w);
    char dst[64];
    EXPECT_EQ(4, b.read(dst, sizeof dst));
    EXPECT_EQ(0, w.count(SN_Close));
    EXPECT_EQ(0, b.read(dst, sizeof dst));
    EXPECT_EQ(1u, w.count(SN_Close));
}

TEST_F(BufferedStreamTest, ReadErrorOfTheWrappedStreamIsPassedOn) {
    RecordingWatcher w(SN_Error | SN_Read);
    ScriptedStream* inner = new ScriptedStream(nullptr);
    inner->feed("no line end");
    inner->result(-1, 0xE0000068);
    BufferedStreamC b(inner, 512, &w);
    char dst[64];
    EXPECT_EQ(-1, b.read(dst, sizeof dst));
    EXPECT_EQ(1u, w.count(SN_Error));
    EXPECT_EQ(0xE0000068, w.lastParam(SN_Error));
}

TEST_F(BufferedStreamTest, DataModeHandsOutAnyBytesAndTheSwitchIgnoresCase) {
    ScriptedStream* inner = new ScriptedStream(nullptr);
    inner->feed("head\nbody without end");
    BufferedStreamC b(inner, 512, nullptr);
    char dst[64];
    ASSERT_EQ(5, b.read(dst, sizeof dst));
    EXPECT_EQ(0, b.ReadCount());  // the partial line is not handed out
    b.SetParam(SR_Transparent, "true");
    EXPECT_TRUE(b.data_mode);
    EXPECT_EQ(16, b.ReadCount());
    b.SetParam(SR_Transparent, "yes");
    EXPECT_FALSE(b.data_mode);
    EXPECT_EQ(0, b.ReadCount());
    b.SetParam(SR_Transparent, "TRUE");
    EXPECT_EQ(16, b.read(dst, sizeof dst));
    EXPECT_EQ("body without end", std::string(dst, 16));
}

TEST_F(BufferedStreamTest, WritesWaitForFlushAndALargeOneGrowsTheBuffer) {
    ScriptedStream* inner = new ScriptedStream(nullptr);
    BufferedStreamC b(inner, 8, nullptr);  // 16-byte output buffer
    EXPECT_EQ(5, b.write("hello", 5));
    EXPECT_EQ("", inner->written);
    EXPECT_TRUE(b.NeedWrite());
    const std::string big(20, 'b');
    EXPECT_EQ(20, b.write(big.data(), 20));
    EXPECT_EQ(40, b.outsize);
    EXPECT_EQ(25, b.OutCount());
    b.flush();
    EXPECT_EQ("hello" + big, inner->written);
    EXPECT_EQ(0, b.OutCount());
}

TEST_F(BufferedStreamTest, AFlushTheWrappedStreamTakesInPartKeepsTheRest) {
    ScriptedStream* inner = new ScriptedStream(nullptr);
    inner->write_limit = 3;
    BufferedStreamC b(inner, 512, nullptr);
    b.write("abcdefgh", 8);
    b.flush();
    EXPECT_EQ("abc", inner->written);
    EXPECT_EQ(5, b.OutCount());
    b.flush();
    b.flush();
    EXPECT_EQ("abcdefgh", inner->written);
}

TEST_F(BufferedStreamTest, ReadyDataAnswersThePollWithoutAskingTheWrappedStream) {
    StreamRegistryC::Initialise(10, nullptr);
    RecordingWatcher w(SN_Read);
    std::string got;
    BufferedStreamC* bp = nullptr;
    w.onEvent = [&](EventStreamC*, StrNotifyT e, long) {
        if (e != SN_Read) return;
        char dst[8];
        const sxoff_t r = bp->read(dst, sizeof dst);
        if (r > 0) got.append(dst, static_cast<size_t>(r));
    };
    ScriptedStream* inner = new ScriptedStream(nullptr, true, -1);
    inner->feed("a\nb\nc\n");
    BufferedStreamC b(inner, 512, &w);
    bp = &b;
    char first[8];
    ASSERT_EQ(2, b.read(first, sizeof first));  // buffers all three lines
    const size_t reads = inner->reads;
    EXPECT_EQ(SN_None, b.Watching(inner) & SN_Read);  // not watched while data is ready
    for (int i = 0; i < 4; ++i) StreamRegistryC::Poll();
    EXPECT_EQ("b\nc\n", got);
    EXPECT_EQ(reads, inner->reads);
    StreamRegistryC::Terminate();
}

TEST_F(BufferedStreamTest, WatchingAsksForWritesOnlyWhileOutputIsPending) {
    RecordingWatcher w(SN_Read | SN_Write | SN_Event | SN_Close | SN_Error);
    ScriptedStream* inner = new ScriptedStream(nullptr);
    BufferedStreamC b(inner, 512, &w);
    EXPECT_EQ(SN_Read | SN_Error, b.Watching(inner));
    b.write("x", 1);
    EXPECT_EQ(SN_Read | SN_Write | SN_Error, b.Watching(inner));
    b.SetWatcher(nullptr);
    EXPECT_EQ(SN_None, b.Watching(inner));
}

TEST_F(BufferedStreamTest, CloseOfTheWrappedStreamIsLearntFromRead) {
    RecordingWatcher w(SN_Read | SN_Close);
    ScriptedStream* inner = new ScriptedStream(nullptr);
    BufferedStreamC b(inner, 512, &w);
    b.Observe(inner, SN_Close, 0);
    EXPECT_EQ(0u, w.events.size());
    EXPECT_TRUE(b.Readable());
    char dst[4];
    EXPECT_EQ(0, b.read(dst, sizeof dst));
    EXPECT_EQ(1u, w.count(SN_Close));
}

TEST_F(BufferedStreamTest, DestroyingItDestroysTheWrappedStream) {
    const int alive = ScriptedStream::s_alive;
    BufferedStreamC* b = new BufferedStreamC(new ScriptedStream(nullptr), 512, nullptr);
    EXPECT_EQ(alive + 1, ScriptedStream::s_alive);
    b->Destroy();
    EXPECT_EQ(alive, ScriptedStream::s_alive);
}

struct TestAuthoriser : AuthoriserC {
    explicit TestAuthoriser(CredTypeT t) : type(t) {}
    CredentialC* GetCredentials(CredTypeT, AuthDomainC*, ErrorT*, CredentialC*) override {
        return nullptr;
    }
    BooleanT SupportCredType(CredTypeT t) override { return t == type; }
    CredTypeT type;
};

TEST_F(BufferedStreamTest, FindAuthoriserTakesTheFirstThatSupportsTheType) {
    NetParamC p;
    EXPECT_STREQ("Linux", p.Platform());
    EXPECT_STREQ("*/*", p.accept_types);
    EXPECT_TRUE(p.no_cache);
    EXPECT_EQ(std::string::npos, std::string(p.UserAgent()).find('\n'));
    TestAuthoriser ntlm(CRED_NTLMShare), basic1(CRED_UserPass);
    p.AddAuthoriser(&ntlm, ITEM_NON_DELETABLE);
    p.AddAuthoriser(&basic1, ITEM_NON_DELETABLE);
    p.AddAuthoriser(new TestAuthoriser(CRED_UserPass), ITEM_DELETABLE);
    AuthoriserC* found = nullptr;
    EXPECT_TRUE(p.FindAuthoriser(CRED_UserPass, &found));
    EXPECT_EQ(&basic1, found);
    EXPECT_FALSE(p.FindAuthoriser(CRED_Digest, &found));
    EXPECT_STREQ("agent/1", p.UserAgent("agent/1"));
}

TEST_F(BufferedStreamTest, AGuiStreamAloneDoesNotKeepTheMainLoopRunning) {
    StreamRegistryC::Initialise(10, nullptr);
    struct CountingGui : GUIStreamC {
        int PollOrFd(StrNotifyT) override {
            ++polls;
            return -1;
        }
        int polls = 0;
    };
    CountingGui gui;
    EXPECT_FALSE(gui.active);
    EXPECT_EQ(62, gui.Interest());
    StreamRegistryC::MainLoop();  // returns at once: nothing active
    StreamRegistryC::Poll();
    EXPECT_EQ(1, gui.polls);
    StreamRegistryC::Terminate();
}

}  // namespace
