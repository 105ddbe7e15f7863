// URL shortening for display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testsupport/SlotTable.h"
#include "sxklib/sxk_URLTruncatorC.h"

namespace {

std::string truncated(const char* in, int width) {
    const size_t n = in != nullptr ? std::string(in).size() : 0;
    std::vector<char> out(std::max(n, static_cast<size_t>(width > 0 ? width : 0)) + 1, 'X');
    sxk_URLTruncatorC::getInstance()->Truncate(in, out.data(), width);
    return std::string(out.data());
}

TEST(URLTruncatorTest, SlotOrderAndOneInstance) {
    EXPECT_EQ(2, testsupport::vtableSlot(&sxk_URLTruncatorC::Truncate));
    EXPECT_EQ(sxk_URLTruncatorC::getInstance(), sxk_URLTruncatorC::getInstance());
    EXPECT_STREQ("://", sxk_URLTruncatorC::c_sSeparator);
    EXPECT_STREQ(".../", sxk_URLTruncatorC::c_sInterval);
}

TEST(URLTruncatorTest, Cases) {
    struct CaseT {
        const char* m_in;
        int m_width;
        const char* m_out;
    };
    const char* const pdf = "http://host.example/alpha/beta/gamma/report.pdf";  // 47 bytes
    const CaseT cases[] = {
        // fits: unchanged
        {pdf, 47, pdf},
        {pdf, 100, pdf},
        // folders go from the left, one at a time
        {pdf, 46, "http://host.example/.../beta/gamma/report.pdf"},
        {pdf, 40, "http://host.example/.../gamma/report.pdf"},
        {pdf, 39, "http://host.example/.../report.pdf"},
        {pdf, 34, "http://host.example/.../report.pdf"},
        // then the file name: its start, "..." and the extension, width - 1 long
        {pdf, 33, "http://host.example/.../r....pdf"},
        {pdf, 30, "http://host.ex.../.../....pdf"},
        // the host part alone is too long: the folders' result stands
        {pdf, 10, "http://host.example/.../report.pdf"},
        {pdf, 0, "http://host.example/.../report.pdf"},
        {pdf, -5, "http://host.example/.../report.pdf"},
        // a file name without '.' keeps an empty extension
        {"http://host.example/alpha/beta/readme_first_long", 30, "http://host.example/.../re..."},
        // a dropped short folder is no gain: the cut keeps the text within its length
        {"http://host/a/b/c/file.txt", 25, "http://host/.../file.txt"},
        // cannot be shortened: unchanged
        {"/a/very/long/local/path/file.txt", 10, "/a/very/long/local/path/file.txt"},
        {"http://host.example/averyveryverylongfile.txt", 10,
         "http://host.example/averyveryverylongfile.txt"},
        {"http://hostonlynoslashatallxxxxxxxx", 5, "http://hostonlynoslashatallxxxxxxxx"},
        {"", 0, ""},
        {nullptr, 10, ""},
    };
    for (const CaseT& c : cases) {
        EXPECT_EQ(c.m_out, truncated(c.m_in, c.m_width))
            << (c.m_in != nullptr ? c.m_in : "(null)") << " at " << c.m_width;
    }
}

TEST(URLTruncatorTest, PartsLongerThanAKilobyteAreKeptWhole) {
    const std::string host = "http://" + std::string(1500, 'h') + "/";
    const std::string url = host + std::string(1200, 'd') + "/" + std::string(1100, 'f') + ".gz";
    const std::string out = truncated(url.c_str(), 100);
    EXPECT_EQ(99u, out.size());
    EXPECT_EQ(host.substr(0, 85) + ".../.../....gz", out);
    // Wide enough for the host and the file: only the folder goes.
    const std::string wide = truncated(url.c_str(), 2700);
    EXPECT_EQ(host + ".../" + std::string(1100, 'f') + ".gz", wide);
}

}  // namespace
