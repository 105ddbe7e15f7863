// Line reading, byte-order marks, decoding across blocks and read failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/file/FileServiceErrors.h"
#include "common/file/StreamReaderC.h"
#include "common/file/tests/FileTreeUtil.h"
#include "common/file/tests/TextStreamUtil.h"
#include "common/i18n/TextDecoderI.h"
#include "common/i18n/TextEncodingI.h"

namespace {

using namespace filetest;

// Every line until the end, then "<end>" or "<error>".
std::vector<std::string> allLines(TextReaderC& reader) {
    std::vector<std::string> lines;
    StringC line;
    ErrorT err;
    while ((err = reader.readLine(line)) == 0) {
        lines.push_back(str(line));
    }
    lines.push_back(err == c_errTextEnd ? "<end>" : "<error>");
    return lines;
}

std::vector<std::string> streamLines(const std::string& bytes, size_t piece = 1 << 20,
                                     TextEncodingI* encoding = nullptr, bool detect = true) {
    StreamReaderC reader(new BytesInputT(bytes, piece), detect, encoding, true);
    return allLines(reader);
}

// UTF-16 code units of text (code points), little- or big-endian.
std::string utf16(const std::u32string& text, bool little) {
    std::string out;
    auto unit = [&](unsigned u) {
        out += static_cast<char>(little ? (u & 0xFF) : (u >> 8));
        out += static_cast<char>(little ? (u >> 8) : (u & 0xFF));
    };
    for (char32_t c : text) {
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

std::string utf8(const std::u32string& text) {
    StringC s;
    for (char32_t c : text) {
        s += static_cast<UCS4T>(c);
    }
    return str(s);
}

struct LinesCaseT {
    const char* m_name;
    std::string m_text;
    std::vector<std::string> m_lines;
};

const std::vector<LinesCaseT>& lineCases() {
    static const std::string a127(127, 'a');
    static const std::vector<LinesCaseT> cases = {
        {"mixed breaks", "a\r\nb\rc\nd", {"a", "b", "c", "d", "<end>"}},
        {"empty lines", "\n\n", {"", "", "<end>"}},
        {"empty input", "", {"<end>"}},
        {"last line without break", "x", {"x", "<end>"}},
        {"CR at the end", "x\r", {"x", "<end>"}},
        {"CR LF alone", "\r\n", {"", "<end>"}},
        {"CR LF across a 128-character chunk", a127 + "\r\nb", {a127, "b", "<end>"}},
        {"two CRs across a chunk", a127 + "\r\rb", {a127, "", "b", "<end>"}},
        {"CR ends the chunk, text follows", a127 + "\rb", {a127, "b", "<end>"}},
        {"long line", std::string(3000, 'L') + "\nz", {std::string(3000, 'L'), "z", "<end>"}},
        {"wide characters",
         utf8(U"\u00e9t\u00e9\r\n\U0001F600"),
         {utf8(U"\u00e9t\u00e9"), utf8(U"\U0001F600"), "<end>"}},
    };
    return cases;
}

TEST(TextReaderTest, LineBreaksOfTheBaseAlgorithm) {
    for (const LinesCaseT& c : lineCases()) {
        StringReaderT reader(s(c.m_text));
        EXPECT_EQ(allLines(reader), c.m_lines) << c.m_name;
    }
}

TEST(TextReaderTest, LineBreaksOfAStreamInAnyPieces) {
    for (const LinesCaseT& c : lineCases()) {
        for (size_t piece : {1, 3, 127, 128, 1024, 1 << 20}) {
            EXPECT_EQ(streamLines(c.m_text, piece), c.m_lines) << c.m_name << " / " << piece;
        }
    }
}

// Lines of every length from 0 to 70 with LF, CR and CR LF in turn, so that
// each kind of break falls at every offset of a 16-byte scan and at the
// ends of blocks; the last line has no break.
TEST(TextReaderTest, BreaksAtEveryOffset) {
    const char* const breaks[] = {"\n", "\r", "\r\n"};
    std::string text;
    std::vector<std::string> want;
    for (size_t len = 0; len <= 70; ++len) {
        std::string line;
        for (size_t i = 0; i < len; ++i) {
            line += static_cast<char>('a' + (len + i) % 26);
        }
        text += line + breaks[len % 3];
        want.push_back(line);
    }
    text += "tail";
    want.push_back("tail");
    want.push_back("<end>");
    for (size_t piece : {1, 5, 16, 1024, 1 << 20}) {
        EXPECT_EQ(streamLines(text, piece), want) << piece;
    }
}

TEST(TextReaderTest, NewLineStringsAndTheEnd) {
    StreamReaderC reader(new BytesInputT("one\ntwo"), true, nullptr, true);
    std::unique_ptr<StringC> first(reader.readLine());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(str(*first), "one");
    std::unique_ptr<StringC> second(reader.readLine());
    EXPECT_EQ(str(*second), "two");
    EXPECT_EQ(reader.readLine(), nullptr);
    EXPECT_EQ(reader.getChar(), 0xFFFFFFFFu);
}

TEST(TextReaderTest, ReadUnReadAndCharacters) {
    StreamReaderC reader(new BytesInputT(utf8(U"\u00e9abc")), true, nullptr, true);
    EXPECT_EQ(reader.getChar(), 0xE9u);
    reader.unRead(s("xy"));
    std::unique_ptr<StringC> two(reader.read(2));
    EXPECT_EQ(str(*two), "xy");
    std::unique_ptr<StringC> none(reader.read(0));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isEmpty());
    reader.unRead(s(utf8(U"\u00e9")));
    EXPECT_EQ(str(reader.readToEnd()), utf8(U"\u00e9abc"));
    EXPECT_EQ(reader.read(0), nullptr);
    EXPECT_EQ(reader.read(5), nullptr);
}

TEST(TextReaderTest, ByteOrderMarksSelectTheEncoding) {
    struct CaseT {
        const char* m_name;
        std::string m_bytes;
        TextEncodingI* m_given;
        bool m_detect;
        std::string m_text;
    };
    const std::u32string text = U"h\u00e9llo \U0001D11E";
    const CaseT cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + utf8(text), nullptr, true, utf8(text)},
        {"UTF-16LE mark", "\xFF\xFE" + utf16(text, true), nullptr, true, utf8(text)},
        {"UTF-16BE mark", "\xFE\xFF" + utf16(text, false), nullptr, true, utf8(text)},
        {"mark wins over the given encoding", "\xFE\xFF" + utf16(text, false),
         TextEncodingI::LATIN1(), true, utf8(text)},
        {"no mark: the given encoding", "caf\xE9", TextEncodingI::LATIN1(), true, "caf\xC3\xA9"},
        {"no mark: system-8", utf8(text), nullptr, true, utf8(text)},
        {"own mark skipped without detection", "\xFF\xFE" + utf16(text, true),
         TextEncodingI::UTF16LE(), false, utf8(text)},
        {"own UTF-8 mark skipped",
         "\xEF\xBB\xBF"
         "abc",
         TextEncodingI::UTF8(), false, "abc"},
        {"shorter than the mark keeps its bytes", "ab", TextEncodingI::UTF8(), false, "ab"},
        {"other mark is text without detection",
         "\xEF\xBB\xBF"
         "abc",
         TextEncodingI::LATIN1(), false,
         "\xC3\xAF\xC2\xBB\xC2\xBF"
         "abc"},
    };
    for (const CaseT& c : cases) {
        for (size_t piece : {1, 2, 1 << 20}) {
            StreamReaderC reader(new BytesInputT(c.m_bytes, piece), c.m_detect, c.m_given, true);
            EXPECT_EQ(str(reader.readToEnd()), c.m_text) << c.m_name << " / " << piece;
        }
    }
}

TEST(TextReaderTest, DetectedEncodingIsTheReadersOwn) {
    StreamReaderC reader(new BytesInputT(std::string("\xFF\xFE"
                                                     "a\0",
                                                     4)),
                         true, nullptr, true);
    EXPECT_EQ(str(reader.readToEnd()), "a");
    ASSERT_NE(reader.decoder, nullptr);
    EXPECT_EQ(reader.decoder->fromEncoding(), TextEncodingI::UTF16LE());
    EXPECT_FALSE(reader.detectEncoding);
    EXPECT_FALSE(reader.mayHaveEncodingPreamble);
}

// Characters of every width, surrogate pairs and breaks land on every
// position of the 1024-byte blocks.
TEST(TextReaderTest, Utf16FilesLongerThanABlock) {
    std::u32string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 400; ++i) {
        std::u32string line = U"l" + std::u32string(static_cast<size_t>(i % 7), U'\u00e9') +
                              (i % 3 == 0 ? U"\U0001F600" : U"x");
        text += line + (i % 2 == 0 ? U"\r\n" : U"\n");
        expected.push_back(utf8(line));
    }
    expected.push_back("<end>");
    for (bool little : {true, false}) {
        const std::string bytes = utf16(text, little);
        ASSERT_GT(bytes.size(), 4096u);
        const std::string mark = little ? "\xFF\xFE" : "\xFE\xFF";
        TextEncodingI* given = little ? TextEncodingI::UTF16LE() : TextEncodingI::UTF16BE();
        for (size_t piece : {1, 7, 1000, 1 << 20}) {
            EXPECT_EQ(streamLines(mark + bytes, piece), expected) << little << piece;
            EXPECT_EQ(streamLines(bytes, piece, given, false), expected) << little << piece;
            EXPECT_EQ(streamLines(mark + bytes, piece, given, false), expected) << little << piece;
        }
    }
}

// Blocks of plain ASCII are taken as they are; a character cut at a block
// end still goes through the decoder.
TEST(TextReaderTest, CharactersCutAtABlockEnd) {
    const std::string before(1023, 'a');
    const std::string after(3000, 'b');
    const std::string utf8Text = before + "\xC3\xA9" + after + "\n" + after;
    EXPECT_EQ(streamLines(utf8Text),
              (std::vector<std::string>{before + "\xC3\xA9" + after, after, "<end>"}));
    const std::string latin1 = before + "\xE9" + after;
    EXPECT_EQ(streamLines(latin1, 1 << 20, TextEncodingI::LATIN1()),
              (std::vector<std::string>{before + "\xC3\xA9" + after, "<end>"}));
    const std::string broken = before + "\xC3" + after;  // a lead byte without its follower
    std::vector<std::string> lines = streamLines(broken);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 1023), before);
    EXPECT_NE(lines[0].find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD
    EXPECT_EQ(lines[0].substr(lines[0].size() - 3000), after);
}

// 200 KB of lines with every break kind, long enough to span several pieces
// of the read-ahead, read from a source in pieces of several sizes: the same
// lines, and the source asked a few times, not once per block.
TEST(TextReaderTest, LongInputComesInFewSourceReads) {
    const char* const breaks[] = {"\n", "\r", "\r\n"};
    std::string text;
    std::vector<std::string> want;
    for (size_t i = 0; text.size() < 200000; ++i) {
        const std::string line(i % 97, static_cast<char>('a' + i % 26));
        text += line + breaks[i % 3];
        want.push_back(line);
    }
    want.push_back("<end>");
    for (size_t piece : {size_t{4096}, size_t{32767}, size_t{32768}, size_t{1} << 20}) {
        BytesInputT* input = new BytesInputT(text, piece);
        StreamReaderC reader(input, true, nullptr, true);
        EXPECT_EQ(allLines(reader), want) << piece;
        EXPECT_LE(input->m_reads, static_cast<int>(text.size() / std::min(piece, size_t{32768})) + 3)
            << piece;
    }
}

class TextReaderFailureTest : public ErrBufFixture {};

TEST_F(TextReaderFailureTest, AReadFailureIsAnErrorNotTheEnd) {
    BytesInputT* input = new BytesInputT("first\nsecond line\nthird\n");
    input->m_failAt = 10;  // inside the second line
    StreamReaderC reader(input, true, nullptr, true);
    StringC line;
    EXPECT_EQ(reader.readLine(line), 0);
    EXPECT_EQ(str(line), "first");
    EXPECT_EQ(reader.readLine(line), c_errTextRead);
    EXPECT_EQ(str(line), "seco");
    EXPECT_EQ(reader.readLine(line), c_errTextRead);
    EXPECT_EQ(reader.readLine(), nullptr);
    EXPECT_EQ(reader.readError(), c_errTextRead);
    EXPECT_EQ(recordedCodes(), std::vector<ErrorT>{c_errTextRead});
    EXPECT_EQ(lastText(), "Failed to read text from a stream");
}

// The text read before a failure is handed out even when it is far more than
// one block; the line the failure cuts ends with the error.
TEST_F(TextReaderFailureTest, TextReadAheadOfAFailureStillComesOut) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
    BytesInputT* input = new BytesInputT(text);
    input->m_failAt = text.find("line 4000\n") + 4;
    StreamReaderC reader(input, true, nullptr, true);
    StringC line;
    int lines = 0;
    while (reader.readLine(line) == 0) ++lines;
    EXPECT_EQ(lines, 4000);
    EXPECT_EQ(str(line), "line");
    EXPECT_EQ(reader.readError(), c_errTextRead);
}

TEST_F(TextReaderFailureTest, FailureBeforeAnyText) {
    BytesInputT* input = new BytesInputT("abc");
    input->m_failAt = 0;
    StreamReaderC reader(input, true, nullptr, true);
    EXPECT_EQ(allLines(reader), std::vector<std::string>{"<error>"});
    EXPECT_EQ(reader.readToEnd().isEmpty(), true);
    EXPECT_EQ(reader.readError(), c_errTextRead);
}

class TextReaderFileTest : public FileTreeFixture {};

TEST_F(TextReaderFileTest, OpenFileOwnsTheStream) {
    ASSERT_TRUE(writeFile(at("t.txt"),
                          "\xEF\xBB\xBF"
                          "line 1\r\nline 2\n"));
    std::unique_ptr<StreamReaderC> reader(
        StreamReaderC::openFile(fn("t.txt"), true, nullptr, SHARE_READ, false));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(allLines(*reader), (std::vector<std::string>{"line 1", "line 2", "<end>"}));
    EXPECT_EQ(reader->close(), 0);
    EXPECT_EQ(reader->stream, nullptr);
    EXPECT_EQ(reader->close(), 0);

    EXPECT_EQ(StreamReaderC::openFile(fn("missing"), true, nullptr, SHARE_READ, false), nullptr);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE0000002, 0xE0CB0010}));
}

TEST_F(TextReaderFileTest, ABorrowedStreamIsNotClosed) {
    BytesInputT input("x");
    {
        StreamReaderC reader(&input, true, nullptr, false);
        EXPECT_EQ(str(reader.readToEnd()), "x");
    }
    EXPECT_EQ(input.m_closed, 0);
}

}  // namespace
