// Product-information records: reading the running program's values and
// branding files in place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/VersionC.h"
#include "common/cmnlib/tests/ExpectAssert.h"

namespace {

using cmntest::readFile;
using cmntest::TempDirT;
using cmntest::writeFile;

std::string value(ProductInfoT kind) {
    char* text = VersionInfo(kind);
    std::string copy = text;
    delete[] text;
    return copy;
}

// The marker of a kind with its terminating zero, taken from the library's
// table (the tests hold no copy of their own).
std::string pattern(ProductInfoT kind) {
    return std::string(LibInfoArray[kind].magic, strlen(LibInfoArray[kind].magic) + 1);
}

std::string record(ProductInfoT kind, const std::string& text) {
    std::string bytes(reinterpret_cast<const char*>(&LibInfoArray[kind]), sizeof(ProdInfoStruct));
    bytes.replace(offsetof(ProdInfoStruct, value), text.size() + 1, text + '\0');
    return bytes;
}

std::string valueAt(const std::string& file, size_t record_at) {
    return std::string(file.c_str() + record_at + offsetof(ProdInfoStruct, value));
}

std::vector<size_t> occurrences(const std::string& hay, const std::string& needle) {
    std::vector<size_t> found;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
        found.push_back(at);
    }
    return found;
}

TEST(ProductInfoTest, TablesHaveTheRecordLayout) {
    static_assert(sizeof(LibInfoArray) == 1230, "15 records of 82 bytes");
    const char* labels[] = {"Build Number", "Company Name", "Copyright", "Filename",
                            "Name",         "Platform",     "Version"};
    for (int kind = 0; kind < LAST_PRODUCT_INFO; ++kind) {
        SCOPED_TRACE(kind);
        size_t len = strlen(LibInfoArray[kind].magic);
        EXPECT_EQ(
            0, memcmp(&LibInfoArray[kind], &ExeProductInformation[kind], sizeof(ProdInfoStruct)));
        if (kind <= PRODUCT_VERSION) {
            EXPECT_EQ(strlen(labels[kind]) + 4, len);
            EXPECT_EQ(0, strncmp(labels[kind], LibInfoArray[kind].magic, strlen(labels[kind])));
        } else {
            EXPECT_EQ(0u, len);
            EXPECT_STREQ("", LibInfoArray[kind].value);
        }
    }
    const unsigned char version_marker[] = {0xA4, 0x1F, 0x04, 0x22, 0};
    EXPECT_EQ(0, memcmp(LibInfoArray[PRODUCT_VERSION].magic + 7, version_marker, 5));
    EXPECT_EQ(LibInfoArray, LibProductInformation);
    EXPECT_NE(LibProductInformation, ExeProductInformation);
}

TEST(VersionInfoTest, TheInventoryProgramsValues) {
    EXPECT_EQ("11346", value(PRODUCT_BUILD_NUMBER));
    EXPECT_EQ("sxtrack", value(PRODUCT_FILENAME));
    EXPECT_EQ("Corvane Inventory agent", value(PRODUCT_NAME));
    EXPECT_EQ("Linux", value(PRODUCT_PLATFORM));
    EXPECT_EQ("12.2", value(PRODUCT_VERSION));
    EXPECT_FALSE(value(PRODUCT_COMPANY_NAME).empty());
    EXPECT_FALSE(value(PRODUCT_COPYRIGHT).empty());
    for (int kind = PRODUCT_COMMENT; kind <= LAST_PRODUCT_INFO; ++kind) {
        EXPECT_EQ("", value(static_cast<ProductInfoT>(kind))) << kind;
    }
    EXPECT_EQ("", value(static_cast<ProductInfoT>(-1)));
    EXPECT_EQ("", value(static_cast<ProductInfoT>(1000)));
}

TEST(VersionInfoTest, ReadsTheTableAsItIsNow) {
    // Branding rewrites the tables of a file; the program reads whatever the
    // records hold when it asks.
    char saved[sizeof(ProdInfoStruct::value)];
    memcpy(saved, ExeProductInformation[PRODUCT_VERSION].value, sizeof(saved));
    strcpy(ExeProductInformation[PRODUCT_VERSION].value, "13.0");
    EXPECT_EQ("13.0", value(PRODUCT_VERSION));
    memset(ExeProductInformation[PRODUCT_VERSION].value, 'x', sizeof(saved));  // no terminator
    EXPECT_EQ(std::string(64, 'x'), value(PRODUCT_VERSION));
    memcpy(ExeProductInformation[PRODUCT_VERSION].value, saved, sizeof(saved));
}

TEST(BrandVersionInfoTest, MarkersAtEveryPlaceAroundTheWindowEdges) {
    const ProductInfoT kind = PRODUCT_VERSION;
    const size_t m = pattern(kind).size() - 1;
    // The first window ends at 8192; each later one m bytes before the next
    // multiple of 8192 - m.
    std::vector<size_t> offsets = {0, 1, 100};
    for (size_t edge : {size_t(8192), size_t(8192 + (8192 - m)), size_t(8192 + 2 * (8192 - m))}) {
        for (size_t back = 0; back <= m + 2; ++back) offsets.push_back(edge - back);
        offsets.push_back(edge + 1);
    }
    // Filler made of marker prefixes drives the partial-match path.
    std::string prefix = pattern(kind).substr(0, m - 1);
    std::string filler;
    while (filler.size() < 30000) filler += prefix;
    for (size_t at : offsets) {
        SCOPED_TRACE(at);
        TempDirT dir;
        std::string path = dir.file("image");
        std::string image = filler;
        image.replace(at, sizeof(ProdInfoStruct), record(kind, "12.2-old-value"));
        ASSERT_TRUE(writeFile(path, image));
        EXPECT_EQ(PRODUCT_BRAND_SUCCESS, BrandVersionInfo(kind, path.c_str(), "13.0"));
        std::string branded = readFile(path);
        ASSERT_EQ(image.size(), branded.size());
        EXPECT_EQ("13.0", valueAt(branded, at));
        // Only the new text and its terminator changed: the old tail stays.
        std::string expected = image;
        expected.replace(at + offsetof(ProdInfoStruct, value), 5, std::string("13.0", 5));
        EXPECT_TRUE(expected == branded);
    }
}

TEST(BrandVersionInfoTest, EveryRecordOfTheKindIsRewritten) {
    TempDirT dir;
    std::string path = dir.file("two-tables");
    std::string table(reinterpret_cast<const char*>(LibInfoArray), sizeof(LibInfoArray));
    std::string image = std::string(500, 'a') + table + std::string(9000, 'b') + table + "end";
    ASSERT_TRUE(writeFile(path, image));
    EXPECT_EQ(PRODUCT_BRAND_SUCCESS, BrandVersionInfo(PRODUCT_NAME, path.c_str(), "Brand X"));
    std::string branded = readFile(path);
    std::vector<size_t> names = occurrences(branded, pattern(PRODUCT_NAME));
    ASSERT_EQ(2u, names.size());
    for (size_t at : names) EXPECT_EQ("Brand X", valueAt(branded, at));
    std::vector<size_t> versions = occurrences(branded, pattern(PRODUCT_VERSION));
    ASSERT_EQ(2u, versions.size());
    for (size_t at : versions) EXPECT_EQ("12.2", valueAt(branded, at));
    EXPECT_EQ(image.size(), branded.size());
}

TEST(BrandVersionInfoTest, FailuresLeaveTheFileAlone) {
    const ProductInfoT kind = PRODUCT_VERSION;
    const std::string full = record(kind, "12.2");
    const std::string m_bytes = pattern(kind).substr(0, pattern(kind).size() - 1);
    struct CaseT {
        const char* m_name;
        std::string m_image;
        ProductInfoT m_kind;
        std::string m_text;
        ProductBrandResultT m_result;
    };
    const CaseT cases[] = {
        {"empty", "", kind, "13.0", PRODUCT_BRAND_RESOURCE_MISSING},
        {"marker only", m_bytes, kind, "13.0", PRODUCT_BRAND_RESOURCE_MISSING},
        {"marker and zero", pattern(kind), kind, "13.0", PRODUCT_BRAND_RESOURCE_MISSING},
        {"cut record", full.substr(0, 60), kind, "13.0", PRODUCT_BRAND_RESOURCE_MISSING},
        {"no marker", std::string(20000, 'q'), kind, "13.0", PRODUCT_BRAND_RESOURCE_MISSING},
        {"other kind", full, PRODUCT_NAME, "x", PRODUCT_BRAND_RESOURCE_MISSING},
        {"65 characters", full, kind, std::string(65, 'v'), PRODUCT_BRAND_INVALID_PARAMS},
        {"kind 15", full, LAST_PRODUCT_INFO, "13.0", PRODUCT_BRAND_INVALID_PARAMS},
        {"kind -1", full, static_cast<ProductInfoT>(-1), "13.0", PRODUCT_BRAND_INVALID_PARAMS},
        // Kinds without a marker match nothing, not every zero byte.
        {"no marker kind", std::string(300, '\0') + full, PRODUCT_COMMENT, "c",
         PRODUCT_BRAND_RESOURCE_MISSING},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.m_name);
        TempDirT dir;
        std::string path = dir.file("image");
        ASSERT_TRUE(writeFile(path, c.m_image));
        EXPECT_EQ(c.m_result, BrandVersionInfo(c.m_kind, path.c_str(), c.m_text.c_str()));
        EXPECT_TRUE(c.m_image == readFile(path));
    }
    TempDirT dir;
    ASSERT_TRUE(writeFile(dir.file("image"), full));
    EXPECT_EQ(PRODUCT_BRAND_SUCCESS,
              BrandVersionInfo(kind, dir.file("image").c_str(), std::string(64, 'v').c_str()));
    EXPECT_EQ(std::string(64, 'v'), valueAt(readFile(dir.file("image")), 0));
    EXPECT_EQ(PRODUCT_BRAND_FOPEN, BrandVersionInfo(kind, dir.file("missing").c_str(), "1"));
    EXPECT_EQ(PRODUCT_BRAND_FOPEN, BrandVersionInfo(kind, dir.path().c_str(), "1"));
}

TEST(BrandVersionInfoTest, NullArgumentsAreBrokenInvariants) {
    struct CaseT {
        bool m_file;
        bool m_text;
        const char* m_assertion;
    };
    const CaseT cases[] = {{false, true, "fname_p != 0"}, {true, false, "brand_p != 0"}};
    for (const CaseT& c : cases) {
        cmntest::AssertRunT run = cmntest::runContinuingAssert([&c] {
            ProductBrandResultT result = BrandVersionInfo(PRODUCT_VERSION, c.m_file ? "x" : nullptr,
                                                          c.m_text ? "y" : nullptr);
            return result == PRODUCT_BRAND_INVALID_PARAMS ? 7 : 8;
        });
        EXPECT_EQ(7, run.m_answer);
        EXPECT_NE(std::string::npos, run.m_log.find(c.m_assertion));
    }
}

// Runs a program and returns what it printed.
std::string runAndCapture(const std::string& program, const TempDirT& dir) {
    cmntest::ChildResultT result = cmntest::runChild(dir.path(), "", [&program] {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        return 127;
    });
    EXPECT_TRUE(result.m_exited);
    EXPECT_EQ(0, result.m_code);
    return readFile(dir.file("stdout"));
}

TEST(BrandVersionInfoTest, BrandedCopyOfAProgramPrintsTheNewValue) {
    const std::string original = CMN_VERSION_PRINT;
    TempDirT dir;
    std::string copy = dir.file("printer");
    std::string image = readFile(original);
    ASSERT_FALSE(image.empty());
    ASSERT_TRUE(writeFile(copy, image));
    ASSERT_EQ(0, chmod(copy.c_str(), 0700));
    // The optimised, section-collected program still holds both tables.
    EXPECT_EQ(2u, occurrences(image, pattern(PRODUCT_VERSION)).size());
    EXPECT_EQ(2u, occurrences(image, pattern(PRODUCT_BUILD_NUMBER)).size());
    const std::string before = runAndCapture(copy, dir);
    EXPECT_NE(std::string::npos, before.find("6=1.5\n"));
    EXPECT_NE(std::string::npos, before.find("4=Corvane Version Printer\n"));

    EXPECT_EQ(PRODUCT_BRAND_SUCCESS, BrandVersionInfo(PRODUCT_VERSION, copy.c_str(), "13.0"));
    EXPECT_EQ(PRODUCT_BRAND_SUCCESS, BrandVersionInfo(PRODUCT_NAME, copy.c_str(), "Brand"));
    EXPECT_EQ(image.size(), readFile(copy).size());
    std::string after = runAndCapture(copy, dir);
    std::string expected = before;
    expected.replace(expected.find("6=1.5"), 5, "6=13.0");
    expected.replace(expected.find("4=Corvane Version Printer"), 25, "4=Brand");
    EXPECT_EQ(expected, after);
    // The original is untouched.
    EXPECT_EQ(before, runAndCapture(original, dir));
}

}  // namespace
