// A tracker run in a temporary folder: its own environment with the
// preferences a loaded configuration would give, the log file, a context
// object, and trackers whose package step adds chosen packages.
#pragma once

#include <gtest/gtest.h>

#include "common/comlib/ComRegistryC.h"
#include <sys/time.h>

#include <ctime>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/RunTool.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/env_EnvironmentC.h"
#include "loglib/log_LogManagerC.h"
#include "ngilib/tests/BaseManager.h"
#include "sxklib/SXContextC.h"
#include "sxllib/SxlContextC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkTrackC.h"
#include "tracker/trklib/TrkTrackerGUIC.h"
#include "tracker/trklib/TrkUnixTrackerC.h"
#include "tracker/trklib/tests/TrkTestSupport.h"

namespace trktest {

// A Unix tracker whose package step adds m_Packages packages named
// "pkg<i>" with a Version of m_Version (as a package provider would).
class PackagesTrackerC : public TrkUnixTrackerC {
public:
    explicit PackagesTrackerC(IUnknown* outer = nullptr) : TrkUnixTrackerC(outer) {}
    using TrkUnixTrackerC::TrackPackages;
    ErrorT TrackPackages() override {
        for (int i = 0; i < m_Packages; ++i) {
            TrkInventoryEntityC* p = TrkTrackC::AddPackage(
                m_Inventory, u8(("pkg" + std::to_string(i)).c_str()), u8("DPKG"));
            if (p == nullptr) return 0x80000001;
            (void)p->Add(u8("Version"), u8(m_Version.c_str()));
            (void)TrkTrackC::AddProperty(p, u8("Architecture"), u8("amd64"), u8(""), 0);
            p->Release();
        }
        return TrkUnixTrackerC::TrackPackages();
    }
    int m_Packages = 3;
    std::string m_Version = "1.0";
};

// Interaction managers of base interactions: questions get their default
// answer (the start question OK), reports are logged.
inline ngi_InteractionManagerI* makeBaseManager() { return new ngitest::BaseManagerT(); }
inline ngi_InteractionManagerI* keepFull(ngi_InteractionManagerI* full) { return full; }
inline ngi_InteractionManagerI* keepFull2(ngi_InteractionManagerI* full, unsigned char) {
    return full;
}

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        log_LogManagerC::ReleaseInstance(1);
        // The hardware step reaches the process's component registry, which
        // lives until it is finalised: made before the count is taken.
        (void)ComRegistryC::Instance();
        m_Start = liveObjects();
        m_Makers = TrkTrackerGUIC::GetManagerMakers();
        TrkTrackerGUIC::SetManagerMakers({&makeBaseManager, &keepFull2, &keepFull});
        SXContextC::Current().SetEnv(m_Env);
        const std::map<std::string, std::string> prefs = {
            {"LogFile", m_Dir.file("tracker.log")},
            {"LogModules", "default"},
            {"LogLevel", "A-z"},
            {"InventoryDirectory", m_Dir.file("inv")},
            {"InventoryFile", "m.sxi"},
            {"InventoryExtension", "sxi"},
            {"MachineUploadDirectory", m_Dir.file("up")},
            {"UserUploadDirectory", m_Dir.file("userup")},
            {"TempDirectory", m_Dir.file("tmp")},
            {"Inventory", "m.sxi"},
            {"UploadFile", "m.sxi"},
            {"CompressedExtension", "gz"},
            {"Compress", "True"},
            {"Upload", "False"},
            {"IncludeMachineInventory", "True"},
            {"InventoryType", "Machine"},
            {"Hardware", "True"},
            {"Version", "9.1"},
            {"MachineId", "m"},
            {"UserId", "root"},
            {"FullQualifiedDomainName", "m.example"},
            {"DateTime", "20260101T000000"},
            {"Generation", "Full"},
            {"GenerationMax", "9"},
            {"LowProfile", "False"},
            {"UserInteractionLevel", "FULL"},
        };
        for (const auto& p : prefs) set(p.first, p.second);
        std::filesystem::create_directories(m_Dir.file("tmp"));
        m_Context = new SxlContextC();
        m_Context->AddRef();
    }
    void TearDown() override {
        m_Context->Release();
        log_LogManagerC::ReleaseInstance(1);
        TrkTrackerGUIC::SetManagerMakers(m_Makers);
        // A test that finalised the registry leaves the next one a new one.
        (void)ComRegistryC::Instance();
        EXPECT_EQ(m_Start, liveObjects());
    }

    void set(const std::string& name, const std::string& value) {
        EnvPreferencesC().AddValue(u8(name.c_str()), u8(value.c_str()), 1);
    }
    std::string get(const std::string& name) {
        return bytes(EnvPreferencesC().GetValue(u8(name.c_str()), 1));
    }

    // One run of a new tracker; its result, the exit code in *exitCode.
    JexResultT run(int packages = 3, const std::string& version = "1.0", int* exitCode = nullptr) {
        PackagesTrackerC* tracker = new PackagesTrackerC();
        tracker->AddRef();
        tracker->m_Packages = packages;
        tracker->m_Version = version;
        int code = -1;
        const JexResultT result = tracker->Run(m_Context, &code);
        tracker->Release();
        if (exitCode != nullptr) *exitCode = code;
        return result;
    }

    std::string inventory() const { return m_Dir.file("inv/m.sxi"); }
    std::string final() const { return m_Dir.file("up/m.sxi.gz"); }
    // The final file gone, as a successful upload leaves it: a copy still
    // waiting under the next run's name would make that run a full one.
    void delivered() const { std::filesystem::remove(final()); }
    std::string log() const { return cmntest::readFile(m_Dir.file("tracker.log")); }

    // The names in a folder, sorted.
    std::vector<std::string> names(const std::string& dir) const {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            // The order the copies were made in is the upload's own record.
            if (e.path().filename() != ".copy-order") out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::string zcat(const std::string& path) {
        return testsupport::runTool({"zcat", path}).m_out;
    }
    static bool gzipOk(const std::string& path) {
        return testsupport::runTool({"gzip", "-t", path}).m_status == 0;
    }
    // Sets the file's modification time to now + offset seconds.
    static void touch(const std::string& path, long offset) {
        const time_t when = std::time(nullptr) + offset;
        struct timeval times[2] = {{when, 0}, {when, 0}};
        ::utimes(path.c_str(), times);
    }

    long m_Start = 0;
    TrkManagerMakersT m_Makers = {};
    cmntest::TempDirT m_Dir;
    env_EnvironmentC m_Env;
    SxlContextC* m_Context = nullptr;
};

}  // namespace trktest
