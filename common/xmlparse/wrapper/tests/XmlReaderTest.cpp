// XmlReaderC: files and streams in blocks, and its result codes.
#include <gtest/gtest.h>

#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/ErrBufI.h"
#include "common/error/api/Error.h"
#include "common/file/FileNameC.h"
#include "common/file/InputStreamC.h"
#include "common/xmlparse/wrapper/XmlReaderC.h"
#include "common/xmlparse/wrapper/tests/RecordingParserC.h"

using namespace wraptest;
using cmntest::TempDirT;
using cmntest::writeFile;

namespace {

ErrorT readText(TempDirT& dir, const std::string& text, RecordingParserC& parser) {
    const std::string path = dir.file("doc.xml");
    EXPECT_TRUE(writeFile(path, text));
    FileNameC name(s(path));
    return XmlReaderC::readFile(name, parser);
}

TEST(XmlReaderTest, ResultCodes) {
    struct {
        const char* m_what;
        const char* m_doc;
        ErrorT m_result;
        const char* m_events;
    } const cases[] = {
        {"well-formed", "<a>x</a>\n", 0, "start a\ntext x\nend a\n"},
        {"empty file", "", 0xE0CD0003, ""},
        {"white space only", "  \n", 0xE0CD0003, ""},
        {"mismatched tag on the third line", "<a>\n<b>\n</c>\n", 0xE0CD0007,
         "start a\ntext \n\nstart b\ntext \n\n"},
        {"unclosed element", "<a><b>t</b>", 0xE0CD0003, "start a\nstart b\ntext t\nend b\n"},
        {"cut-off token", "<a></a", 0xE0CD0005, "start a\n"},
        {"junk after the root", "<a/><b/>", 0xE0CD0009, "start a\nend a\n"},
    };
    for (const auto& c : cases) {
        TempDirT dir;
        RecordingParserC parser;
        EXPECT_EQ(c.m_result, readText(dir, c.m_doc, parser)) << c.m_what;
        EXPECT_EQ(c.m_events, parser.events()) << c.m_what;
    }
}

TEST(XmlReaderTest, UnopenableFile) {
    RecordingParserC parser;
    FileNameC name(s("/nonexistent-dir/doc.xml"));
    EXPECT_EQ(0xE0CD0032, XmlReaderC::readFile(name, parser));
    EXPECT_EQ("", parser.events());
}

TEST(XmlReaderTest, LargeFileGivesTheEventsOfOneBlock) {
    std::string doc = "<root>";
    for (int i = 0; i < 3000; ++i) {
        doc += "<item n=\"" + std::to_string(i) + "\">caf\xc3\xa9 " + std::to_string(i) + "</item>";
    }
    doc += "</root>";
    ASSERT_GT(doc.size(), 3 * 4096u);
    RecordingParserC whole;
    ASSERT_TRUE(whole.Parse(doc.data(), static_cast<int>(doc.size()), 1));
    TempDirT dir;
    RecordingParserC blocks;
    EXPECT_EQ(0, readText(dir, doc, blocks));
    EXPECT_EQ(whole.events(), blocks.events());
}

// A stream that hands out its text and then fails, recording code if set.
class FailingStreamC : public InputStreamC {
public:
    FailingStreamC(const std::string& text, ErrorT code) : m_text(text), m_code(code) {}
    FileXferT read(U8BitT* buf, FileXferT n) override {
        if (m_at >= m_text.size()) {
            if (m_code != 0) {
                Error(m_code, nullptr);
            }
            return -1;
        }
        const size_t k = std::min(static_cast<size_t>(n), m_text.size() - m_at);
        m_text.copy(reinterpret_cast<char*>(buf), k, m_at);
        m_at += k;
        return static_cast<FileXferT>(k);
    }
    FileSizeT length() override { return -1; }

private:
    std::string m_text;
    ErrorT m_code;
    size_t m_at = 0;
};

TEST(XmlReaderTest, ReadFailureIsAnError) {
    getErrBuf(2)->reset();
    RecordingParserC recorded;
    FailingStreamC withCode("<a>complete</a>", 0xE000000D);  // EACCES
    EXPECT_EQ(0xE000000D, XmlReaderC::readStream(withCode, recorded));
    EXPECT_EQ("start a\ntext complete\nend a\n", recorded.events());

    RecordingParserC silent;
    FailingStreamC withoutCode("<a>", 0);
    EXPECT_EQ(0xE0000005, XmlReaderC::readStream(withoutCode, silent));
    getErrBuf(2)->reset();
}

}  // namespace
