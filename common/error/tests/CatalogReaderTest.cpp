// The catalogue file reader: found, missing, bad and truncated files, the
// names tried for "%L" patterns, and concurrent look-ups.
#include <memory>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/impl/ErrCatalogC.h"
#include "common/error/tests/ErrTestSupport.h"
#include "common/error/tests/tools/CatalogWriter.h"

using errtest::CatalogEntryT;
using errtest::record;
using errtest::s;
using errtest::str;

namespace {

using errtest::c_s107m860;
using errtest::c_s107m861;
using errtest::c_s107m862;

class CatalogReaderTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = m_dir.file(name);
        EXPECT_TRUE(errtest::writeBytes(path, bytes));
        return path;
    }
    std::unique_ptr<ErrCatalogC> open(const std::string& path) {
        return std::unique_ptr<ErrCatalogC>(new ErrCatalogC(s(path)));
    }
    // The raw record of err, or "<none>".
    static std::string raw(ErrCatalogC& cat, ErrorT err) {
        std::unique_ptr<char[]> text(cat.getMessage(err));
        return text ? std::string(text.get()) : "<none>";
    }
    static std::string visible(ErrCatalogC& cat, ErrorT err, const char* def, ErrSevT& sev) {
        return str(cat.getMessage(sev, err, def, nullptr));
    }

    const std::vector<CatalogEntryT> m_set107 = {
        {107, 861, record({"", "w", "Second", "Because"})},
        {107, 860, "First"},
        {5, 1, "Other set"},
    };
    cmntest::TempDirT m_dir;
};

TEST_F(CatalogReaderTest, FindsEntriesBySetAndNumber) {
    auto cat = open(write("c.cat", errtest::buildCatalog(m_set107)));
    ASSERT_GE(cat->catd, 0);
    EXPECT_EQ(cat->nummsg, 3);
    EXPECT_EQ(raw(*cat, c_s107m861), record({"", "w", "Second", "Because"}));
    EXPECT_EQ(raw(*cat, c_s107m860), "First");
    EXPECT_EQ(raw(*cat, 0xE0050001), "Other set");
    EXPECT_EQ(raw(*cat, c_s107m862), "<none>");
    // Bit 29 clear: never looked up.
    EXPECT_EQ(raw(*cat, c_s107m860 & ~0x20000000LL), "<none>");
    ErrSevT sev = ERR_SEV_NONE;
    EXPECT_EQ(visible(*cat, c_s107m861, "{e} default", sev), "Second\x01" "Because");
    EXPECT_EQ(sev, ERR_SEV_WARN);
    EXPECT_EQ(visible(*cat, c_s107m862, "{i} default", sev), "default");
    EXPECT_EQ(sev, ERR_SEV_INFO);
    EXPECT_EQ(visible(*cat, c_s107m862, nullptr, sev), "");
    EXPECT_EQ(sev, ERR_SEV_ERROR);
    EXPECT_EQ(visible(*cat, c_s107m862, "", sev), "");
}

TEST_F(CatalogReaderTest, CatalogueTextOverridesDefaultSeverity) {
    auto cat = open(write("c.cat", errtest::buildCatalog({{107, 860, record({"", "w", "Mild"})}})));
    ErrSevT sev = ERR_SEV_NONE;
    EXPECT_EQ(visible(*cat, c_s107m860, record({"", "e", "Harsh"}).c_str(), sev), "Mild");
    EXPECT_EQ(sev, ERR_SEV_WARN);
}

TEST_F(CatalogReaderTest, EmptyCatalogueOpensAndFindsNothing) {
    auto cat = open(write("empty.cat", errtest::buildCatalog({})));
    EXPECT_GE(cat->catd, 0);
    EXPECT_EQ(cat->nummsg, 0);
    EXPECT_EQ(raw(*cat, c_s107m860), "<none>");
    ErrSevT sev;
    EXPECT_EQ(visible(*cat, c_s107m860, "fallback", sev), "fallback");
}

TEST_F(CatalogReaderTest, BadFilesAreNotUsed) {
    const std::string good = errtest::buildCatalog(m_set107);
    std::string magic = good;
    magic[3] ^= 0x01;
    std::string tooMany = good;
    errtest::setCount(tooMany, static_cast<uint32_t>(good.size() / c_errCatalogEntrySize));
    std::string huge = good;
    errtest::setCount(huge, 0xFFFFFFFFu);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"eleven bytes", good.substr(0, 11)},
        {"magic differs in one byte", magic},
        {"index longer than the file", tooMany},
        {"count near 2^32", huge},
        {"index cut short", good.substr(0, c_errCatalogHeaderSize + c_errCatalogEntrySize * 2)},
    };
    for (const auto& c : cases) {
        auto cat = open(write("bad.cat", c.second));
        EXPECT_EQ(cat->catd, -1) << c.first;
        EXPECT_EQ(cat->nummsg, 0) << c.first;
        EXPECT_EQ(raw(*cat, c_s107m860), "<none>") << c.first;
        ErrSevT sev;
        EXPECT_EQ(visible(*cat, c_s107m860, "fallback", sev), "fallback") << c.first;
    }
}

TEST_F(CatalogReaderTest, TextsOutsideTheFileAreNotFound) {
    // Sorted order: (5,1), (107,860), (107,861).
    std::string bytes = errtest::buildCatalog(m_set107);
    std::string pastEnd = bytes;
    errtest::setEntryOffset(pastEnd, 1, static_cast<uint32_t>(bytes.size()));
    std::string wrapping = bytes;
    errtest::setEntryOffset(wrapping, 1, 0xFFFFFFF0u);
    std::string tooLong = bytes;
    errtest::setEntryLength(tooLong, 2, 0xFFFF);
    std::string truncated = bytes.substr(0, bytes.size() - 2);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"offset at end", pastEnd},
        {"offset wrapping", wrapping},
        {"length past end", tooLong},
        {"file truncated", truncated},
    };
    for (const auto& c : cases) {
        auto cat = open(write("bad.cat", c.second));
        ASSERT_GE(cat->catd, 0) << c.first;
        EXPECT_EQ(raw(*cat, 0xE0050001), "Other set") << c.first;
    }
    auto cat = open(write("bad.cat", pastEnd));
    EXPECT_EQ(raw(*cat, c_s107m860), "<none>");
    EXPECT_EQ(raw(*cat, c_s107m861), record({"", "w", "Second", "Because"}));
    cat = open(write("bad.cat", wrapping));
    EXPECT_EQ(raw(*cat, c_s107m860), "<none>");
    cat = open(write("bad.cat", tooLong));
    EXPECT_EQ(raw(*cat, c_s107m861), "<none>");
    cat = open(write("bad.cat", truncated));
    EXPECT_EQ(raw(*cat, c_s107m861), "<none>");
    EXPECT_EQ(raw(*cat, c_s107m860), "First");
}

TEST_F(CatalogReaderTest, EmbeddedZeroByteEndsTheRecord) {
    auto cat = open(write("z.cat", errtest::buildCatalog({{1, 1, std::string("ab\0cd", 5)}})));
    std::unique_ptr<char[]> text(cat->getMessage(0xE0010001));
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(text.get(), 6), std::string("ab\0cd\0", 6));
    ErrSevT sev;
    EXPECT_EQ(visible(*cat, 0xE0010001, nullptr, sev), "ab");
}

TEST_F(CatalogReaderTest, MissingFilesAndEmptyPaths) {
    for (const std::string& path : {m_dir.file("absent.cat"), std::string(), m_dir.path()}) {
        auto cat = open(path);
        EXPECT_EQ(cat->catd, -1) << path;
        ErrSevT sev;
        EXPECT_EQ(visible(*cat, c_s107m860, "{w} default", sev), "default") << path;
        EXPECT_EQ(sev, ERR_SEV_WARN);
    }
}

TEST_F(CatalogReaderTest, BinarySearchOverManyEntries) {
    std::vector<CatalogEntryT> entries;
    for (unsigned set = 1; set <= 40; set += 3) {
        for (unsigned number = 0; number < 300; number += 7) {
            entries.push_back({set, number, "s" + std::to_string(set) + "m" + std::to_string(number)});
        }
    }
    entries.push_back({0xFFF, 0xFFFF, "highest"});
    auto cat = open(write("many.cat", errtest::buildCatalog(entries)));
    ASSERT_EQ(cat->nummsg, static_cast<long>(entries.size()));
    for (const CatalogEntryT& e : entries) {
        ErrorT code = 0xE0000000LL | (static_cast<ErrorT>(e.m_set) << 16) | e.m_number;
        EXPECT_EQ(raw(*cat, code), e.m_text);
        EXPECT_EQ(raw(*cat, code + 1), "<none>");
    }
    EXPECT_EQ(raw(*cat, 0xE0000000), "<none>");
}

TEST_F(CatalogReaderTest, ConcurrentLookupsDoNotInterleave) {
    std::vector<CatalogEntryT> entries;
    for (unsigned number = 0; number < 200; ++number) {
        entries.push_back({9, number, std::string(10 + number % 50, static_cast<char>('a' + number % 26))});
    }
    auto cat = open(write("shared.cat", errtest::buildCatalog(entries)));
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (const CatalogEntryT& e : entries) {
                    if (raw(*cat, 0xE0090000LL | e.m_number) != e.m_text) {
                        ++wrong[t];
                    }
                }
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_F(CatalogReaderTest, SetUserLevelStoresTheLevel) {
    auto cat = open("");
    EXPECT_EQ(cat->setUserLevel(s("AB")), 0);
    EXPECT_EQ(str(cat->userLevel), "AB");
}

struct NamesCaseT {
    const char* m_pattern;
    const char* m_lang3;
    const char* m_lang2;
    const char* m_country;
    std::vector<std::string> m_names;
};

TEST(CatalogNamesTest, PatternsGiveNamesInOrder) {
    const std::vector<NamesCaseT> cases = {
        {"allcat.%L.cat", "", "", "",
         {"allcat.-.cat", "allcat.-.cat", "allcat..cat", "allcat..cat", "allcat.cat"}},
        {"/opt/x/lib/allcat.%L.cat", "deu", "de", "at",
         {"/opt/x/lib/allcat.deu-at.cat", "/opt/x/lib/allcat.de-at.cat", "/opt/x/lib/allcat.deu.cat",
          "/opt/x/lib/allcat.de.cat", "/opt/x/lib/allcat.cat"}},
        {"dir/%L/msg.cat", "", "", "", {"dir/-/msg.cat", "dir/-/msg.cat", "dir//msg.cat",
                                        "dir//msg.cat", "dir/msg.cat"}},
        {"%L/msg.cat", "", "", "", {"-/msg.cat", "-/msg.cat", "/msg.cat", "/msg.cat", "./msg.cat"}},
        {"d\\%L\\msg.cat", "", "", "", {"d\\-\\msg.cat", "d\\-\\msg.cat", "d\\\\msg.cat",
                                        "d\\\\msg.cat", "d\\msg.cat"}},
        {"./%L.cat", "", "", "", {"./-.cat", "./-.cat", "./.cat", "./.cat", "./.cat"}},
        {"x%L%L", "", "", "", {"x-%L", "x-%L", "x%L", "x%L", "x%L"}},
    };
    for (const NamesCaseT& c : cases) {
        StringC names[5];
        ErrCatalogC::candidateNames(s(c.m_pattern), s(c.m_lang3), s(c.m_lang2), s(c.m_country), names);
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(str(names[i]), c.m_names[i]) << c.m_pattern << " name " << i;
        }
    }
}

TEST_F(CatalogReaderTest, PatternEndsWithThePlainName) {
    std::string lib = m_dir.file("lib");
    ASSERT_EQ(mkdir(lib.c_str(), 0700), 0);
    ASSERT_TRUE(errtest::writeCatalog(lib + "/allcat.cat", m_set107));
    auto cat = open(lib + "/allcat.%L.cat");
    ASSERT_GE(cat->catd, 0);
    EXPECT_EQ(raw(*cat, c_s107m860), "First");
    // A locale-specific name comes first when it exists.
    ASSERT_TRUE(errtest::writeCatalog(lib + "/allcat.-.cat", {{107, 860, "Localised"}}));
    cat = open(lib + "/allcat.%L.cat");
    EXPECT_EQ(raw(*cat, c_s107m860), "Localised");
}

}  // namespace
