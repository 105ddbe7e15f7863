// Base64: encoding lengths and padding, round trips, the group-by-group
// reading of malformed text, and the single-character helpers.
#include "common/netlib/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

std::string encode(const std::string& bytes, int len) {
    std::unique_ptr<char[]> out(Base64::Encode(bytes.data(), len));
    return out.get();
}

std::string decode(const char* text) {
    int len = -7;
    std::unique_ptr<char[]> out(Base64::Decode(text, &len));
    EXPECT_GE(len, 0);
    EXPECT_EQ('\0', out[len]) << "decoded bytes are followed by a NUL";
    return std::string(out.get(), static_cast<size_t>(len));
}

struct EncodeCaseT {
    const char* m_bytes;
    int m_len;
    const char* m_text;
};

TEST(Base64Test, EncodesGroupsWithPadding) {
    const EncodeCaseT cases[] = {
        {"", 0, ""},
        {"f", 1, "Zg=="},
        {"fo", 2, "Zm8="},
        {"foo", 3, "Zm9v"},
        {"foob", 4, "Zm9vYg=="},
        {"fooba", 5, "Zm9vYmE="},
        {"foobar", 6, "Zm9vYmFy"},
        {"foobar", -1, "Zm9vYmFy"},
        {"a\0b", -1, "YQ=="},          // -1 stops at the first NUL
        {"a\0b", 3, "YQBi"},           // an explicit length takes the NUL
        {"\xff\xfe\xfd", 3, "//79"},   // bytes are unsigned
        {"\xfb\xff", 2, "+/8="},
        {"user:pass", -1, "dXNlcjpwYXNz"},
    };
    for (const EncodeCaseT& c : cases) {
        SCOPED_TRACE(c.m_text);
        const size_t n = c.m_len >= 0 ? static_cast<size_t>(c.m_len) : strlen(c.m_bytes);
        std::string text = encode(std::string(c.m_bytes, n), c.m_len);
        EXPECT_EQ(c.m_text, text);
        EXPECT_EQ(4 * ((n + 2) / 3), text.size());
    }
}

TEST(Base64Test, RoundTripsEveryLengthAndByte) {
    std::mt19937 random(12345);
    for (size_t n = 0; n < 300; ++n) {
        std::string bytes(n, '\0');
        for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
        SCOPED_TRACE(n);
        std::string text = encode(bytes, static_cast<int>(n));
        EXPECT_EQ(bytes, decode(text.c_str()));
    }
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(all, decode(encode(all, 256).c_str()));
}

struct DecodeCaseT {
    const char* m_text;
    std::string m_bytes;
};

TEST(Base64Test, DecodesGroupByGroup) {
    const DecodeCaseT cases[] = {
        {"", ""},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        // A trailing partial group gives what its characters hold; a single
        // character gives nothing.
        {"Zm9vYg", "foob"},
        {"Zm9vYmE", "fooba"},
        {"Zm9vY", "foo"},
        {"Z", ""},
        // "=" ends its own group only; the next group is read again.
        {"Zg==Zm8=", "ffo"},
        {"Zg=xZm9v", "ffoo"},
        {"=AAAZg==", "f"},
        // Characters outside the alphabet count as 0 and are not skipped.
        {"Zm-v", "f\x60\x2f"},
        {"Zm 9v", "f\x60\x3d"},
    };
    for (const DecodeCaseT& c : cases) {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_bytes, decode(c.m_text));
    }
}

// A line break after 76 characters shifts every later group.
TEST(Base64Test, LineBreaksAreNotSkipped) {
    std::string bytes(120, 'x');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    std::string text = encode(bytes, static_cast<int>(bytes.size()));
    std::string wrapped = text.substr(0, 76) + "\n" + text.substr(76);
    std::string got = decode(wrapped.c_str());
    EXPECT_EQ(bytes.substr(0, 57), got.substr(0, 57));
    EXPECT_NE(bytes, got);
}

TEST(Base64Test, DecodeBufferFitsEveryGroupWrite) {
    // Groups of "=" give nothing; the buffer is sized by the text alone.
    for (const char* text : {"AB", "ABC", "ABCD", "ABCDE", "ABCDEF", "ABCDEFG", "A=A=A=A=AB"}) {
        SCOPED_TRACE(text);
        std::string got = decode(text);
        EXPECT_LE(got.size(), strlen(text) / 4 * 3 + 2);
    }
}

TEST(Base64Test, SingleCharacters) {
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (unsigned v = 0; v < 64; ++v) {
        EXPECT_EQ(alphabet[v], Base64::Encode64(static_cast<unsigned char>(v)));
        EXPECT_EQ(v, Base64::Decode64(alphabet[v]));
    }
    EXPECT_EQ('\0', Base64::Encode64(64));
    EXPECT_EQ('\0', Base64::Encode64(255));
    for (char c : {'-', '_', '=', ' ', '\n', '\0', '\xff', '.'}) {
        EXPECT_EQ(0, Base64::Decode64(c)) << static_cast<int>(c);
    }
}

struct BlockCaseT {
    const char* m_group;
    int m_num;
    std::string m_bytes;
};

TEST(Base64Test, DecodesOneBlock) {
    const BlockCaseT cases[] = {
        {"", 0, ""},
        {"Z", 0, ""},
        {"Z=", 0, ""},
        {"Zg", 1, "f"},
        {"Zg==", 1, "f"},
        {"Zm8", 2, "fo"},
        {"Zm9v", 3, "foo"},
        {"Zm9vYmFy", 3, "foo"},  // at most four characters
    };
    for (const BlockCaseT& c : cases) {
        SCOPED_TRACE(c.m_group);
        char out[4] = {'?', '?', '?', '?'};
        int num = -1;
        Base64::Decode64Block(c.m_group, &num, out);
        EXPECT_EQ(c.m_num, num);
        EXPECT_EQ(c.m_bytes, std::string(out, static_cast<size_t>(num)));
        EXPECT_EQ('\0', out[num]);
    }
}

}  // namespace
