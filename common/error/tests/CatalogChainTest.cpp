// The catalogue chain: module catalogue, process catalogue, system strings
// and default texts, as the Error family sees them.
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/error/api/Error.h"
#include "common/error/api/LocaleI.h"
#include "common/error/impl/ErrCatSwitchC.h"
#include "common/error/impl/LocaleLanguageC.h"
#include "common/error/tests/ErrTestSupport.h"
#include "common/error/tests/tools/CatalogWriter.h"

using errtest::record;
using errtest::str;

namespace {

using errtest::c_s107m860;
using errtest::c_s107m861;
using errtest::c_s107m862;

class CatalogChainTest : public errtest::ErrBufFixture {
protected:
    void TearDown() override {
        ErrSetCat("");
        ErrBufFixture::TearDown();
    }
    void useProcessCatalog(const std::vector<errtest::CatalogEntryT>& entries) {
        std::string path = m_dir.file("process.cat");
        ASSERT_TRUE(errtest::writeCatalog(path, entries));
        EXPECT_EQ(ErrSetCat(path.c_str()), 0);
    }
    std::string lastProblem() { return str(last()->problem()); }

    cmntest::TempDirT m_dir;
};

TEST_F(CatalogChainTest, ProcessCatalogueSuppliesTexts) {
    useProcessCatalog({
        {107, 860, record({"", "w", "Datei %1$s fehlt", "Grund %2$d"})},
        {0, 2, "Catalogued system text"},
    });
    Error(c_s107m860, "{e} File %1$s missing", ArgList << "a.txt" << 4);
    EXPECT_EQ(last()->severity(), ERR_SEV_WARN);
    EXPECT_EQ(lastProblem(), "Datei a.txt fehlt");
    EXPECT_EQ(str(last()->reason()), "Grund 4");
    // Not in the file: the default text.
    Error(c_s107m861, "{i} Default");
    EXPECT_EQ(last()->severity(), ERR_SEV_INFO);
    EXPECT_EQ(lastProblem(), "Default");
    // A set-0 text in the file wins over the system's string.
    Error(errnoResult(2), "ignored");
    EXPECT_EQ(lastProblem(), "Catalogued system text");
    Error(errnoResult(13), "ignored");
    EXPECT_EQ(lastProblem(), strerror(13));
    EXPECT_EQ(str(getL10NMessage(c_s107m860, "x", ArgList << "b" << 1)), "Datei b fehlt\x01" "Grund 1");
}

TEST_F(CatalogChainTest, CatalogueTextReplacesDefaultSeverity) {
    useProcessCatalog({{107, 860, record({"", "w", "Only a warning"})}});
    const std::string harsh = record({"", "e", "An error"});
    Error(c_s107m860, harsh.c_str());
    EXPECT_EQ(last()->severity(), ERR_SEV_WARN);
    EXPECT_EQ(lastProblem(), "Only a warning");
}

TEST_F(CatalogChainTest, EmptyCatalogueTextKeepsItsSeverityForThePlainDefault) {
    useProcessCatalog({{107, 860, record({"", "i", ""})}});
    Error(c_s107m860, "Plain default");
    EXPECT_EQ(last()->severity(), ERR_SEV_INFO);
    EXPECT_EQ(lastProblem(), "Plain default");
}

TEST_F(CatalogChainTest, MissingProcessCatalogueFallsThrough) {
    EXPECT_EQ(ErrSetCat(m_dir.file("absent.cat").c_str()), 0);
    Error(c_s107m862, "{w} Default");
    EXPECT_EQ(last()->severity(), ERR_SEV_WARN);
    EXPECT_EQ(lastProblem(), "Default");
}

TEST_F(CatalogChainTest, NewLocaleNameHasNoCatalogueUntilSet) {
    useProcessCatalog({{107, 860, "Catalogued"}});
    Error(c_s107m860, "Default");
    EXPECT_EQ(lastProblem(), "Catalogued");
    std::string before = setlocale(LC_TIME, nullptr);
    if (setlocale(LC_TIME, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no C.UTF-8 locale";
    }
    Error(c_s107m860, "Default");
    EXPECT_EQ(lastProblem(), "Default");
    setlocale(LC_TIME, before.c_str());
    Error(c_s107m860, "Default");
    EXPECT_EQ(lastProblem(), "Catalogued");
}

TEST_F(CatalogChainTest, UserLevelReachesTheProcessCatalogue) {
    useProcessCatalog({});
    EXPECT_EQ(ErrGetCat()->setUserLevel(StringC("AB", "ascii")), 0);
    LocaleIdT lcid;
    auto* language = static_cast<LocaleLanguageC*>(getLocale(lcid)->language(1));
    EXPECT_EQ(str(language->m_userLevel), "AB");
    EXPECT_EQ(str(std::atomic_load(&language->m_catalog)->userLevel), "AB");
    // A catalogue set later gets the stored level.
    useProcessCatalog({});
    EXPECT_EQ(str(std::atomic_load(&language->m_catalog)->userLevel), "AB");
    ErrGetCat()->setUserLevel(StringC());
}

TEST_F(CatalogChainTest, CatalogueReplacedWhileOthersLookUp) {
    useProcessCatalog({{107, 860, "Catalogued"}});
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                std::string text = str(getL10NMessage(c_s107m860, "Default"));
                if (text != "Catalogued" && text != "Default") {
                    ++odd;
                }
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        useProcessCatalog({{107, 860, "Catalogued"}});
        ErrSetCat("");
    }
    stop = true;
    for (std::thread& t : readers) {
        t.join();
    }
    EXPECT_EQ(odd, 0);
}

// The module catalogue is opened once per process, so these tests run in
// fresh processes (re-executed test binary) and report by exit code.
class ModuleCatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::testing::FLAGS_gtest_death_test_style = "threadsafe"; }
};

// A fresh installation with lib/allcat.cat; returns its lib folder.
std::string makeInstallation(const cmntest::TempDirT& dir) {
    std::string lib = dir.file("lib");
    mkdir(lib.c_str(), 0700);
    errtest::writeCatalog(lib + "/allcat.cat", {{107, 860, "From module"}, {0, 2, "Module system text"}});
    return lib + "/";
}

int fail(int code, const std::string& what) {
    fprintf(stderr, "%s\n", what.c_str());
    return code;
}

std::string lastText() {
    ErrBufI* buf = getErrBuf(2);
    return buf->count() == 0 ? "<empty>" : str(buf->get(buf->count() - 1)->problem());
}

int moduleBeforeProcess() {
    cmntest::TempDirT dir;
    errtest::installSeam().m_libDir = makeInstallation(dir);
    std::string process = dir.file("process.cat");
    errtest::writeCatalog(process, {{107, 860, "From process"}, {107, 861, "Process only"}});
    ErrSetCat(process.c_str());
    Error(c_s107m860, "Default");
    if (lastText() != "From module") return fail(2, lastText());
    Error(c_s107m861, "Default");
    if (lastText() != "Process only") return fail(3, lastText());
    Error(errnoResult(2), "Default");
    if (lastText() != "Module system text") return fail(4, lastText());
    if (errtest::installSeam().m_calls != 1) return fail(5, "seam asked more than once");
    return 0;
}

TEST_F(ModuleCatalogueTest, ComesFirstInTheChain) {
    EXPECT_EXIT(exit(moduleBeforeProcess()), ::testing::ExitedWithCode(0), "");
}

int workingDirectoryWithoutInstallation() {
    cmntest::TempDirT dir;
    errtest::writeCatalog(dir.file("allcat.cat"), {{107, 860, "From working directory"}});
    if (chdir(dir.path().c_str()) != 0) return fail(2, "chdir");
    Error(c_s107m860, "Default");
    if (lastText() != "Default") return fail(3, lastText());
    return chdir("/") == 0 ? 0 : 4;
}

TEST_F(ModuleCatalogueTest, WithoutInstallationIgnoresWorkingDirectory) {
    EXPECT_EXIT(exit(workingDirectoryWithoutInstallation()), ::testing::ExitedWithCode(0), "");
}

int errorWhileFindingInstallation() {
    cmntest::TempDirT dir;
    errtest::installSeam().m_libDir = makeInstallation(dir);
    errtest::installSeam().m_recordError = true;
    Error(c_s107m860, "Default");
    ErrBufI* buf = getErrBuf(2);
    if (buf->count() != 2) return fail(2, "entries: " + std::to_string(buf->count()));
    if (buf->get(0)->error() != errtest::c_storeFailure) return fail(3, "first entry");
    if (str(buf->get(0)->problem()) != "Configuration store not available") return fail(4, "text");
    if (lastText() != "From module") return fail(5, lastText());
    if (errtest::installSeam().m_calls != 1) return fail(6, "seam asked again");
    return 0;
}

TEST_F(ModuleCatalogueTest, ErrorWhileFindingTheInstallationDoesNotReenter) {
    EXPECT_EXIT(exit(errorWhileFindingInstallation()), ::testing::ExitedWithCode(0), "");
}

int concurrentFirstUse() {
    cmntest::TempDirT dir;
    errtest::installSeam().m_libDir = makeInstallation(dir);
    std::atomic<int> waiting{8};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            --waiting;
            while (waiting > 0) {
            }
            Error(c_s107m860, "Default");
            if (lastText() != "From module") {
                ++wrong;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    if (wrong != 0) return fail(2, "threads without the module text");
    if (ErrModuleCat() == nullptr) return fail(3, "nothing published");
    return 0;
}

TEST_F(ModuleCatalogueTest, ConcurrentFirstUsePublishesOneCatalogue) {
    EXPECT_EXIT(exit(concurrentFirstUse()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
