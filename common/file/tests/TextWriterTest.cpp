// Line breaks, encodings and byte-order marks of the text writers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/file/StreamReaderC.h"
#include "common/file/StreamWriterC.h"
#include "common/file/tests/FileTreeUtil.h"
#include "common/file/tests/TextStreamUtil.h"
#include "common/i18n/TextEncodingI.h"

namespace {

using namespace filetest;

std::string written(TextEncodingI* encoding, bool mark, const std::vector<std::string>& parts,
                    const StringC* newLine = nullptr) {
    BytesOutputT out;
    StreamWriterC writer(&out, encoding, mark, false);
    if (newLine != nullptr) {
        writer.setNewLine(*newLine);
    }
    for (const std::string& p : parts) {
        EXPECT_EQ(writer.write(s(p)), 0);
    }
    return out.m_data;
}

TEST(TextWriterTest, LineBreaksComeOutAsTheNewLine) {
    BytesOutputT out;
    StreamWriterC writer(&out, nullptr, false, false);
    EXPECT_EQ(str(writer.getNewLine()), "\n");
    EXPECT_EQ(writer.writeLine(s("a\r\nb")), 0);
    EXPECT_EQ(out.m_data, "a\nb\n");
    EXPECT_EQ(str(TextWriterC::DOSNewLine), "\r\n");
    EXPECT_EQ(str(TextWriterC::MacNewLine), "\r");
    EXPECT_EQ(str(TextWriterC::UNIXNewLine), "\n");
    EXPECT_EQ(written(nullptr, false, {"a\nb\rc\r\nd\n\r"}, &TextWriterC::DOSNewLine),
              "a\r\nb\r\nc\r\nd\r\n\r\n");
    EXPECT_EQ(written(nullptr, false, {"a\r\nb"}, &TextWriterC::MacNewLine), "a\rb");
    // With the default "\n": text without a CR as it is, every CR handled.
    EXPECT_EQ(written(nullptr, false, {"plain", "a\nb\n", "c\rd", "e\r\n", "\r\r\n"}),
              "plaina\nb\nc\nde\n\n\n");
}

TEST(TextWriterTest, EncodingsAndMarks) {
    struct CaseT {
        const char* m_name;
        TextEncodingI* m_encoding;
        bool m_mark;
        std::vector<std::string> m_parts;
        std::string m_bytes;
    };
    const CaseT cases[] = {
        // The system-8 encoder writes UTF-8 and reports that encoding.
        {"system-8 writes the UTF-8 mark",
         nullptr,
         true,
         {"h\xC3\xA9"},
         "\xEF\xBB\xBF"
         "h\xC3\xA9"},
        {"system-8 without mark", nullptr, false, {"h\xC3\xA9"}, "h\xC3\xA9"},
        {"UTF-8 mark once",
         TextEncodingI::UTF8(),
         true,
         {"a", "b"},
         "\xEF\xBB\xBF"
         "ab"},
        {"UTF-8 without mark", TextEncodingI::UTF8(), false, {"a"}, "a"},
        {"UTF-16LE mark before the first non-empty text",
         TextEncodingI::UTF16LE(),
         true,
         {"", "h", "i"},
         std::string("\xFF\xFEh\0i\0", 6)},
        {"UTF-16BE",
         TextEncodingI::UTF16BE(),
         true,
         {"\xC3\xA9"},
         std::string("\xFE\xFF\0\xE9", 4)},
        {"Latin-1", TextEncodingI::LATIN1(), true, {"caf\xC3\xA9"}, "caf\xE9"},
        {"nothing written, no mark", TextEncodingI::UTF16LE(), true, {""}, ""},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(written(c.m_encoding, c.m_mark, c.m_parts), c.m_bytes) << c.m_name;
    }
}

TEST(TextWriterTest, TheBufferGrowsForLongTexts) {
    BytesOutputT out;
    StreamWriterC writer(&out, TextEncodingI::UTF16BE(), false, false);
    EXPECT_EQ(writer.write(s("ab")), 0);
    const size_t small = writer.bufferLen;
    EXPECT_EQ(writer.write(s(std::string(5000, 'x'))), 0);
    EXPECT_GT(writer.bufferLen, small);
    EXPECT_EQ(out.m_data.size(), 2u * 5002u);
    EXPECT_EQ(writer.getEncoding(), TextEncodingI::UTF16BE());
}

TEST(TextWriterTest, SinkFailuresAreReturned) {
    BytesOutputT out;
    out.m_fail = 0xE000001C;
    StreamWriterC writer(&out, TextEncodingI::UTF16LE(), true, false);
    EXPECT_EQ(writer.write(s("x")), 0xE000001C);  // the mark already fails
    EXPECT_EQ(writer.write(s("x")), 0xE000001C);
    EXPECT_EQ(writer.flush(), 0);
    EXPECT_EQ(out.m_flushed, 1);
}

class TextWriterFileTest : public FileTreeFixture {};

TEST_F(TextWriterFileTest, MarksWhenCreatingButNotWhenAppendingToText) {
    FileNameC f = fn("out.txt");
    std::unique_ptr<StreamWriterC> w(
        StreamWriterC::openFile(f, false, TextEncodingI::UTF16LE(), true, SHARE_NONE, false));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->writeLine(s("one")), 0);
    EXPECT_EQ(w->close(), 0);
    EXPECT_EQ(w->close(), 0);
    w.reset(StreamWriterC::openFile(f, true, TextEncodingI::UTF16LE(), true, SHARE_NONE, false));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->writeLine(s("two")), 0);
    w.reset();
    EXPECT_EQ(readFile(at("out.txt")), std::string("\xFF\xFEo\0n\0e\0\n\0t\0w\0o\0\n\0", 18));

    std::unique_ptr<StreamReaderC> r(StreamReaderC::openFile(f, true, nullptr, SHARE_READ, false));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(str(r->readToEnd()), "one\ntwo\n");
    r.reset();

    // Appending to an empty file writes the mark; creating empties a file.
    ASSERT_TRUE(writeFile(at("empty.txt"), ""));
    w.reset(StreamWriterC::openFile(fn("empty.txt"), true, TextEncodingI::UTF8(), true, SHARE_NONE,
                                    false));
    EXPECT_EQ(w->write(s("x")), 0);
    w.reset();
    EXPECT_EQ(readFile(at("empty.txt")),
              "\xEF\xBB\xBF"
              "x");
    w.reset(StreamWriterC::openFile(fn("empty.txt"), false, nullptr, false, SHARE_NONE, false));
    EXPECT_EQ(w->write(s("y")), 0);
    EXPECT_EQ(w->flush(), 0);
    w.reset();
    EXPECT_EQ(readFile(at("empty.txt")), "y");
}

TEST_F(TextWriterFileTest, OpenFailureGivesNull) {
    EXPECT_EQ(StreamWriterC::openFile(fn("no/dir/f"), false, nullptr, false, SHARE_NONE, false),
              nullptr);
    EXPECT_EQ(recordedCodes(), (std::vector<ErrorT>{0xE0000002, 0xE0CB0010}));
}

}  // namespace
