// The chunked body decoder: the data of well-formed bodies fed whole and a
// byte at a time, the end after the trailer, and broken framing.
#include <gtest/gtest.h>

#include <string>

#include "common/netlib/HTTPChunkedC.h"

namespace {

// c_open means neither ended nor broken: the decoder waits for more.
enum EndT { c_open, c_ended, c_broken };

struct DecodedT {
    std::string data;
    EndT end;
};

DecodedT decode(const std::string& p_Raw, size_t p_Piece) {
    HTTPChunkedC chunks;
    DecodedT out{"", c_open};
    for (size_t at = 0; at < p_Raw.size(); at += p_Piece) {
        std::string part = p_Raw.substr(at, p_Piece);
        // Decode() works in place: it moves the data to the front of the buffer and returns its
        // length, so the resize cuts off the framing. The piece is a copy for that reason.
        part.resize(chunks.Decode(&part[0], part.size()));
        out.data += part;
    }
    out.end = chunks.Ended() ? c_ended : chunks.Broken() ? c_broken : c_open;
    return out;
}

// Sizes are hexadecimal, so "A" announces 10 bytes, and a bare line feed ends a line as well as CR
// LF. The body has ended only with the empty line after the trailer: "0\r\n" alone stays open.
// 10000000000000000 is 2^64, one more than 64 bits hold, and data before a break is kept.
TEST(HttpChunkedTest, BodiesEndsAndBrokenFraming) {
    const struct {
        const char* raw;
        const char* data;
        EndT end;
    } cases[] = {
        {"5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", "hello world", c_ended},
        {"A;name=value\r\n0123456789\r\n0\r\nX-T: 1\r\nX-U: 2\r\n\r\n", "0123456789", c_ended},
        {"3\nabc\n0\n\n", "abc", c_ended},
        {"1f4 \r\n", "", c_open},
        {"5\r\nhel", "hel", c_open},
        {"5\r\nhello\r\n", "hello", c_open},
        {"5\r\nhello\r\n0\r\n", "hello", c_open},
        {"\r\n", "", c_broken},
        {"z\r\n", "", c_broken},
        {"5\r\nhelloX", "hello", c_broken},
        {"5\r7\n", "", c_broken},
        {"10000000000000000\r\n", "", c_broken},
        {"0\r\n\rX", "", c_broken},
    };
    for (const auto& c : cases) {
        // 1000 is longer than any raw text above, so it is the whole body in one call.
        for (const size_t piece : {size_t(1), size_t(1000)}) {
            const DecodedT got = decode(c.raw, piece);
            EXPECT_EQ(c.data, got.data) << c.raw << " in pieces of " << piece;
            EXPECT_EQ(c.end, got.end) << c.raw << " in pieces of " << piece;
        }
    }
}

// A size line with its extension and each trailer line may be as long as
// a header line, and a trailer may have as many lines as a header: one byte
// or one line more breaks the framing, with words.
TEST(HttpChunkedTest, FramingLinesAndTrailersAreCapped) {
    // Chunk data and last chunk, without the size line before them and the empty line that ends
    // the trailer; the cases add both.
    const std::string body = "hello\r\n0\r\n";
    auto trailer = [](size_t lines, size_t length) {
        std::string t;
        // The length counts "X-" but not the line end, and must be at least 2 for the subtraction.
        for (size_t i = 0; i < lines; ++i) t += "X-" + std::string(length - 2, 't') + "\r\n";
        return t + "\r\n";
    };
    // "5;" and 8190 characters make exactly 8192, the longest line taken; 8191 make 8193.
    const struct {
        const char* name;
        std::string raw;
        EndT end;
        const char* why;
        const char* data;
    } cases[] = {
        {"an extension up to the cap", "5;" + std::string(8190, 'e') + "\r\n" + body + "\r\n", c_ended, "", "hello"},
        {"an extension past the cap", "5;" + std::string(8191, 'e') + "\r\n" + body + "\r\n", c_broken,
         "a chunk-size line longer than 8192 bytes", ""},
        {"an endless extension", "5;" + std::string(size_t(1) << 20, 'e'), c_broken,
         "a chunk-size line longer than 8192 bytes", ""},
        {"a trailer line up to the cap", "5\r\n" + body + trailer(1, 8192), c_ended, "", "hello"},
        {"a trailer line past the cap", "5\r\n" + body + trailer(1, 8193), c_broken,
         "a trailer line longer than 8192 bytes", "hello"},
        {"100 trailer lines", "5\r\n" + body + trailer(100, 10), c_ended, "", "hello"},
        {"101 trailer lines", "5\r\n" + body + trailer(101, 10), c_broken, "more than 100 trailer lines", "hello"},
    };
    for (const auto& c : cases) {
        for (const size_t piece : {size_t(1), size_t(1000)}) {
            HTTPChunkedC chunks;
            std::string data;
            // Stops at the break: fed by single bytes, the extension of 2^20 characters is given
            // up at byte 8193.
            for (size_t at = 0; at < c.raw.size() && !chunks.Broken(); at += piece) {
                std::string part = c.raw.substr(at, piece);
                part.resize(chunks.Decode(&part[0], part.size()));
                data += part;
            }
            EXPECT_EQ(c.end, chunks.Ended() ? c_ended : chunks.Broken() ? c_broken : c_open) << c.name;
            EXPECT_STREQ(c.why, chunks.Why()) << c.name;
            EXPECT_EQ(c.data, data) << c.name;
        }
    }
}

}  // namespace
