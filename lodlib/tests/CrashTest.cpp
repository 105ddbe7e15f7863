// Crash safety of the store's operations: a child stopped at each step of
// Add, Finalize, Remove and Update is killed; the lock then comes back, the
// map loads (old or new, never cut), the committed descriptions are whole,
// and the operation done again completes. Then kills at random points.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "common/file/FileNameC.h"
#include "common/xmlbind/XmlBindFile.h"
#include "lodlib/lod_PackageTypeHandlerC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_PkgXmlDocC.h"
#include "lodlib/tests/LodTestSupport.h"
#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_DocumentI.h"
#include "common/testsupport/WaitLimit.h"

using lodtest::u8;
using lodtest::writeFile;

namespace {

// The point at which the child stops, and how many times it is passed first.
const char* s_StopAt = nullptr;
int s_Skip = 0;
int s_Signal = -1;

void stopHere(const char* point) {
    if (s_StopAt == nullptr || strcmp(point, s_StopAt) != 0 || s_Skip-- > 0) return;
    (void)!write(s_Signal, "S", 1);
    for (;;) pause();
}

bool readByte(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    char byte;
    return poll(&p, 1, testsupport::c_WaitSeconds * 1000) == 1 && read(fd, &byte, 1) == 1;
}

enum OpE { ADD, FINALIZE, REMOVE, UPDATE };

class CrashTest : public lodtest::LodFixture {
public:
    void SetUp() override {
        LodFixture::SetUp();
        set("PkgCacheLockTimeout", "30");
        m_Store = path("store");
    }
    void freshStore() {
        std::filesystem::remove_all(m_Store);
        writeFile(m_Store + "/dir2pkg.xml",
                  "<CachedPackages><Package Name=\"old\" Directory=\"pkg00001\"/></CachedPackages>");
        writeFile(m_Store + "/pkg00001/pkg.osd", lodtest::osdText("old", "1", "Old"));
        writeFile(m_Store + "/pkg00001/pkg.cab", "old cab");
        writeFile(m_Store + "/pkg00001/tmp.osd", lodtest::osdText("old", "2", "New"));
        writeFile(m_Store + "/pkg00001/tmp.cab", "new cab");
        writeFile(path("new.osd"), lodtest::osdText("new", "1", "New package"));
    }
    lod_CachedPackageC find(lod_PkgCacheC& cache, const char* name) {
        lod_CachedPackageC found;
        if (!cache.LockForIteration()) return found;
        for (; !cache.IsDone(); cache.Next()) {
            lod_CachedPackageC p = cache.Current();
            if (strcmp(p.GetPkgName(), name) == 0) found = p;
        }
        cache.Unlock();
        return found;
    }
    // One operation on the store; its result.
    bool operate(OpE op, const char* name = "old") {
        lod_PkgCacheC cache(u8(m_Store), nullptr, nullptr, u8("Public"));
        osd_DocumentFactoryC reader;
        switch (op) {
            case ADD: {
                osd_DocumentI* doc = reader.CreateDocumentFromFile(path("new.osd").c_str(), nullptr);
                lod_CachedPackageC added;
                const bool ok = doc != nullptr && cache.AddPackage(doc, added);
                reader.DestroyDocument(doc);
                return ok;
            }
            case FINALIZE:
                return cache.FinalizePackage(find(cache, name));
            case REMOVE:
                return cache.RemovePackage(name);
            case UPDATE:
                return cache.UpdatePackage(find(cache, name));
        }
        return false;
    }
    // The lock comes back, the map loads as it is, every committed
    // description reads whole.
    void expectSound(const std::string& what) {
        FileNameC map(u8(m_Store + "/dir2pkg.xml"));
        lod_PackageTypeHandlerC handler;
        XmlDocumentI* doc = nullptr;
        EXPECT_EQ(0u, XmlBindFile(&map, &handler, 1, &doc, nullptr, nullptr)) << what;
        delete doc;
        set("PkgCacheLockTimeout", "5");
        lod_PkgCacheC cache(u8(m_Store), nullptr, nullptr, u8("Public"));
        EXPECT_TRUE(cache.LockForIteration()) << what;
        cache.Unlock();
        set("PkgCacheLockTimeout", "30");
        EXPECT_FALSE(std::filesystem::exists(m_Store + "/dir2pkg.xml.bad")) << what;
        osd_DocumentFactoryC reader;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_Store)) {
            if (e.path().filename() != "pkg.osd") continue;
            osd_DocumentI* d = reader.CreateDocumentFromFile(e.path().c_str(), nullptr);
            EXPECT_NE(nullptr, d) << what << " " << e.path();
            reader.DestroyDocument(d);
        }
    }
    // Runs body in a child that signals through the pipe; kills it once the
    // wanted number of signals came (or it ended).
    void killChildAfter(int signals, const std::function<void()>& body) {
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            s_Signal = fds[1];
            body();
            _exit(0);
        }
        close(fds[1]);
        for (int i = 0; i < signals && readByte(fds[0]); ++i) {
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
    }
    std::string m_Store;
};

TEST_F(CrashTest, AChildKilledAtEachStepLeavesASoundStoreAndTheOperationCompletesAgain) {
    const struct {
        OpE op;
        const char* point;
        int skip;
        const char* name;
    } cases[] = {
        {ADD, lod_PkgCacheC::c_sHookFolderMade, 0, "add: folder made"},
        {ADD, lod_PkgCacheC::c_sHookDescriptionWritten, 0, "add: description written"},
        {ADD, lod_PkgCacheC::c_sHookMapWritten, 0, "add: inside the map write"},
        {FINALIZE, lod_PkgCacheC::c_sHookRenamed, 0, "finalize: first rename"},
        {FINALIZE, lod_PkgCacheC::c_sHookRenamed, 1, "finalize: second rename"},
        {FINALIZE, lod_PkgCacheC::c_sHookMapWritten, 0, "finalize: inside the map write"},
        {REMOVE, lod_PkgCacheC::c_sHookDirectoryRemoved, 0, "remove: directory removed"},
        {REMOVE, lod_PkgCacheC::c_sHookMapWritten, 0, "remove: inside the map write"},
        {UPDATE, lod_PkgCacheC::c_sHookMapWritten, 0, "update: inside the map write"},
    };
    for (const auto& c : cases) {
        freshStore();
        const std::string before = lodtest::readFile(m_Store + "/dir2pkg.xml");
        killChildAfter(1, [&] {
            s_StopAt = c.point;
            s_Skip = c.skip;
            lod_PkgCacheC::s_TestHook = &stopHere;
            (void)operate(c.op);
        });
        expectSound(c.name);
        if (c.point == lod_PkgCacheC::c_sHookMapWritten) {
            EXPECT_EQ(before, lodtest::readFile(m_Store + "/dir2pkg.xml")) << c.name << ": the old map stays whole";
        }
        EXPECT_TRUE(operate(c.op)) << c.name;
        if (c.op == FINALIZE) {
            EXPECT_EQ("new cab", lodtest::readFile(m_Store + "/pkg00001/pkg.cab")) << c.name;
            EXPECT_FALSE(std::filesystem::exists(m_Store + "/pkg00001/tmp.osd")) << c.name;
        }
        if (c.op == REMOVE) {
            EXPECT_FALSE(std::filesystem::exists(m_Store + "/pkg00001")) << c.name;
        }
    }
}

TEST_F(CrashTest, KillsAtRandomPointsNeverLeaveACutMapOrDescription) {
    freshStore();
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        killChildAfter(static_cast<int>(random() % 4), [&] {
            for (int i = 0;; ++i) {
                const std::string name = "r" + std::to_string(i % 3);
                writeFile(path("new.osd"), lodtest::osdText(name, "1", "R"));
                (void)operate(ADD);
                writeFile(m_Store + "/pkg00001/tmp.osd", lodtest::osdText("old", std::to_string(i), "New"));
                (void)operate(FINALIZE);
                (void)operate(UPDATE);
                (void)operate(REMOVE, name.c_str());
                (void)!write(s_Signal, "S", 1);
            }
        });
        expectSound("round " + std::to_string(round));
    }
}

}  // namespace
