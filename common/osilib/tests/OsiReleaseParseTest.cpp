// The parsers of the distribution's texts, fed fixture texts as tables.
#include <gtest/gtest.h>

#include "common/osilib/tests/OsiTestUtil.h"

using ositest::facts;
using ositest::FactsT;
using ositest::s;
using ositest::str;

namespace {

struct TextCaseT {
    const char* m_what;
    std::string m_text;
    bool m_found;
    FactsT m_expected;
};

const char* const c_debian =
    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
    "NAME=\"Debian GNU/Linux\"\n"
    "VERSION_ID=\"12\"\n"
    "VERSION=\"12 (bookworm)\"\n"
    "VERSION_CODENAME=bookworm\n"
    "ID=debian\n"
    "HOME_URL=\"https://www.debian.org/\"\n";

const char* const c_ubuntu =
    "PRETTY_NAME=\"Ubuntu 22.04.4 LTS\"\n"
    "NAME=\"Ubuntu\"\n"
    "VERSION_ID=\"22.04\"\n"
    "ID=ubuntu\n"
    "ID_LIKE=debian\n";

const char* const c_rhel =
    "NAME=\"Red Hat Enterprise Linux\"\r\n"
    "VERSION=\"9.3 (Plow)\"\r\n"
    "ID=\"rhel\"\r\n"
    "ID_LIKE=\"fedora\"\r\n"
    "VERSION_ID=\"9.3\"\r\n"
    "PRETTY_NAME=\"Red Hat Enterprise Linux 9.3 (Plow)\"\r\n";

TEST(OsiReleaseParse, OsRelease) {
    const TextCaseT cases[] = {
        {"Debian: ID taken when there is no ID_LIKE",
         c_debian,
         true,
         {"debian", "Debian GNU/Linux 12 (bookworm)", "12"}},
        {"Ubuntu: ID_LIKE before ID", c_ubuntu, true, {"debian", "Ubuntu 22.04.4 LTS", "22.04"}},
        {"RHEL with CR LF breaks",
         c_rhel,
         true,
         {"fedora", "Red Hat Enterprise Linux 9.3 (Plow)", "9.3"}},
        {"quoted values and a bare ID_LIKE",
         "PRETTY_NAME=\"Distro 1\"\nVERSION_ID=\"1\"\nID_LIKE=base\n",
         true,
         {"base", "Distro 1", "1"}},
        {"single quotes and blanks around quotes",
         "PRETTY_NAME= 'Spaced  Name' \nVERSION_ID=\" 7 \"\n",
         true,
         {"", "Spaced  Name", "7"}},
        {"a list of likes is kept whole",
         "ID=rocky\nID_LIKE=\"rhel centos fedora\"\n",
         true,
         {"rhel centos fedora", "", ""}},
        {"empty values are no facts", "PRETTY_NAME=\"\"\nVERSION_ID=\nID=\n", false, {"", "", ""}},
        {"keys must match whole",
         "PRETTY_NAME_EXTRA=\"x\"\nXID=y\n# ID=comment\n",
         false,
         {"", "", ""}},
        {"lines without '=' or starting with it", "=\"x\"\nnothing here\n", false, {"", "", ""}},
        {"empty text", "", false, {"", "", ""}},
    };
    for (const TextCaseT& c : cases) {
        OsiDistributionT d;
        EXPECT_EQ(OsiParseOsRelease(s(c.m_text), d), c.m_found) << c.m_what;
        EXPECT_EQ(facts(d), c.m_expected) << c.m_what;
    }
}

TEST(OsiReleaseParse, OracleRelease) {
    OsiDistributionT d;
    EXPECT_TRUE(OsiParseOracleRelease(s("  Oracle Linux Server release 8.9\t\nsecond\n"), d));
    EXPECT_EQ(facts(d), (FactsT{"Oracle", "Oracle Linux Server release 8.9", ""}));
    OsiDistributionT none;
    EXPECT_FALSE(OsiParseOracleRelease(s(""), none));
    EXPECT_EQ(facts(none), (FactsT{"", "", ""}));
}

struct LsbCaseT {
    const char* m_what;
    FactsT m_before;
    std::string m_output;
    FactsT m_expected;
};

TEST(OsiReleaseParse, LsbReleaseOutput) {
    const std::string ubuntu =
        "Distributor ID:\tUbuntu\nDescription:\tUbuntu 20.04.6 LTS\nRelease:\t20.04\n";
    const LsbCaseT cases[] = {
        {"nothing known before", {"", "", ""}, ubuntu, {"Ubuntu", "Ubuntu 20.04.6 LTS", "20.04"}},
        {"values found before stay; the release is always taken",
         {"Oracle", "Oracle Linux Server release 8.9", ""},
         "Distributor ID:\tOracleServer\nDescription:\tOracle Linux Server 8.9\nRelease:\t8.9\n",
         {"Oracle", "Oracle Linux Server release 8.9", "8.9"}},
        {"an empty distributor id is filled",
         {"", "Debian GNU/Linux 12 (bookworm)", "12"},
         "Distributor ID:\tDebian\nDescription:\tDebian GNU/Linux 12 (bookworm)\nRelease:\t12\n",
         {"Debian", "Debian GNU/Linux 12 (bookworm)", "12"}},
        {"lines without ':' after their first character",
         {"", "", ""},
         ":Release 1\nRelease 2\nNo LSB modules are available.\n",
         {"", "", ""}},
    };
    for (const LsbCaseT& c : cases) {
        OsiDistributionT d;
        d.m_distributorId = s(c.m_before.m_id);
        d.m_description = s(c.m_before.m_description);
        d.m_release = s(c.m_before.m_release);
        OsiParseLsbRelease(s(c.m_output), d);
        EXPECT_EQ(facts(d), c.m_expected) << c.m_what;
    }
}

struct ReleaseFileCaseT {
    const char* m_what;
    std::string m_first;
    const char* m_second;  // null: the file has one line
    FactsT m_expected;
};

TEST(OsiReleaseParse, ReleaseFileLines) {
    const ReleaseFileCaseT cases[] = {
        {"Red Hat",
         "Red Hat Enterprise Linux Server release 7.9 (Maipo)",
         nullptr,
         {"RedHatEnterpriseServer", "Red Hat Enterprise Linux Server release 7.9 (Maipo)", "7.9"}},
        {"CentOS",
         "CentOS Linux release 7.9.2009 (Core)",
         nullptr,
         {"CentOS", "CentOS Linux release 7.9.2009 (Core)", "7.9.2009"}},
        {"Fedora, release at the end",
         "Fedora release 38",
         nullptr,
         {"Fedora", "Fedora release 38", "38"}},
        {"no digit after release",
         "Something release unknown",
         nullptr,
         {"Something", "Something release unknown", ""}},
        {"no release word", "Plain Distribution 5", nullptr, {"", "Plain Distribution 5", ""}},
        {"release as the first word", "release 5", nullptr, {"", "release 5", ""}},
        {"SUSE with its version line",
         "SUSE Linux Enterprise Server 12 (x86_64)",
         "VERSION = 12",
         {"SUSE LINUX", "SUSE Linux Enterprise Server 12 (x86_64)", "12"}},
        {"openSUSE without a version line",
         "openSUSE 13.1 (x86_64)",
         "CODENAME = Bottle",
         {"SUSE LINUX", "openSUSE 13.1 (x86_64)", ""}},
    };
    for (const ReleaseFileCaseT& c : cases) {
        OsiDistributionT d;
        StringC second = s(c.m_second != nullptr ? c.m_second : "");
        OsiParseReleaseFileLines(s(c.m_first), c.m_second != nullptr ? &second : nullptr, d);
        EXPECT_EQ(facts(d), c.m_expected) << c.m_what;
    }
}

TEST(OsiReleaseParse, ReleaseFileFillsOnlyEmptyValues) {
    OsiDistributionT d;
    d.m_description = s("From os-release");
    d.m_release = s("9");
    OsiParseReleaseFileLines(s("Red Hat Enterprise Linux Server release 7.9 (Maipo)"), nullptr, d);
    EXPECT_EQ(facts(d), (FactsT{"RedHatEnterpriseServer", "From os-release", "9"}));
}

TEST(OsiReleaseParse, SplitLines) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\rc", {"a", "b", "c"}},
        {"\n\nx", {"", "", "x"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const StringC& line : OsiSplitLines(s(c.first))) got.push_back(str(line));
        EXPECT_EQ(got, c.second) << c.first;
    }
}

}  // namespace
