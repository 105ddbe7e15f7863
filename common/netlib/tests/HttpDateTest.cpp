// HTTP dates are English on the wire: written and read the same under a
// German locale as under C, with the forms and leniencies the peers need.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "common/netlib/HTTPHeaderC.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/servers/DaemonC.h"

namespace {

// LC_ALL=de_DE.UTF-8 for the test, made with localedef into a private
// folder (LOCPATH) when the system does not have it.
class GermanLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) return;
        char folder[] = "/tmp/http_date_locale_XXXXXX";
        if (mkdtemp(folder) == nullptr) GTEST_SKIP() << "no folder for the generated locale";
        m_folder = folder;
        const std::string localedef = testsupport::findProgram("localedef");
        if (localedef.empty()) GTEST_SKIP() << "de_DE.UTF-8 is missing and localedef is not installed";
        const testsupport::ToolResultT made =
            testsupport::runTool({localedef, "-i", "de_DE", "-f", "UTF-8", m_folder + "/de_DE.UTF-8"}, "", true);
        setenv("LOCPATH", m_folder.c_str(), 1);
        if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            GTEST_SKIP() << "de_DE.UTF-8 is missing and localedef could not make it: " << made.m_out;
        }
    }
    void TearDown() override {
        setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        if (!m_folder.empty()) testsupport::runTool({"rm", "-rf", m_folder});
    }
    std::string m_folder;
};

TEST_F(GermanLocaleTest, DatesAreWrittenAndReadInEnglish) {
    char german[64];
    const time_t march = 1709600523;  // Tue, 05 Mar 2024 01:02:03 GMT
    struct tm tmv;
    gmtime_r(&march, &tmv);
    strftime(german, sizeof german, "%a %b", &tmv);
    EXPECT_EQ(std::string("Di Mär"), german) << "the locale is German";

    EXPECT_EQ("Tue, 05 Mar 2024 01:02:03 GMT", HTTPHeaderC::FormatDate(march));
    EXPECT_EQ("Sun, 06 Nov 1994 08:49:37 GMT", HTTPHeaderC::FormatDate(784111777));
    const struct {
        const char* text;
        time_t when;
    } cases[] = {
        {"Tue, 05 Mar 2024 01:02:03 GMT", march},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
        {"Sun Nov  6 08:49:37 1994", 784111777},
        {"Sun Nov  6 08:49:37 1941", -888419423},  // before 1970: a time all the same
        {"Tue, 05 MAR 2024 01:02:03 GMT", march},     // the month in capitals
        {"Xyz, 05 Mar 2024 01:02:03 GMT", march},     // a day name nobody checks
        {"Tue, 05 Mar 2024 01:02:03 +0000", march},   // a numeric zone, ignored
        {"Tue, 05 Mar 2024 01:02:03", march},         // no zone
        {"Di, 05 Mär 2024 01:02:03 GMT", -1},         // the German names
        {"Tue, 05 Marc 2024 01:02:03 GMT", -1},       // a four-letter month
        {"Tue, 05 Foo 2024 01:02:03 GMT", -1},
        {"Tue, 32 Mar 2024 01:02:03 GMT", -1},
        {"yesterday", -1},
        {"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.when, HTTPHeaderC::ParseDate(c.text)) << c.text;
    EXPECT_EQ(-1, HTTPHeaderC::ParseDate(nullptr));
}

}  // namespace
