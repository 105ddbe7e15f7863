// A private rpm database for tests: tiny packages made with rpmbuild and
// recorded with --justdb --nodeps (the test's own tools find it through a
// test HOME's .rpmmacros), and the database every rpm the package readers
// start is told to read (--dbpath), never the machine's.
#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "Packaging/pkglib/PackageUtilC.h"
#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/RunTool.h"

namespace pkgtest {

// Holds tinya 4:1.2-3 (no vendor, '%' and ';' in its summary, one file that
// is not on disk), tinyb 0.1-1 (vendor "Test Vendor", no files) and tinyc
// in two versions, 1.0-1 and 2.0-1. HOME points at it while it lives, and
// the package readers read it.
class RPMTestDatabaseT {
public:
    RPMTestDatabaseT() {
        const char* home = getenv("HOME");
        m_hadHome = home != nullptr;
        m_oldHome = home != nullptr ? home : "";
        const std::string root = m_dir.path();
        setenv("HOME", root.c_str(), 1);
        std::error_code ignored;
        for (const char* d : {"/top/SPECS", "/top/BUILD", "/top/RPMS", "/top/SOURCES",
                              "/top/BUILDROOT", "/tmp", "/db"}) {
            std::filesystem::create_directories(root + d, ignored);
        }
        cmntest::writeFile(root + "/.rpmmacros", "%_topdir " + root + "/top\n%_dbpath " + root +
                                                     "/db\n%_tmppath " + root + "/tmp\n");
        const std::string body = "License: MIT\nBuildArch: noarch\n%description\nTiny.\n";
        spec("tinya", "Name: tinya\nEpoch: 4\nVersion: 1.2\nRelease: 3\n"
                      "Summary: Fifty %% off; or more\n" + body +
                          "%install\nmkdir -p %{buildroot}/opt/tinya\n"
                          "echo hi > %{buildroot}/opt/tinya/file.txt\n"
                          "%files\n/opt/tinya/file.txt\n");
        spec("tinyb", "Name: tinyb\nVersion: 0.1\nRelease: 1\nVendor: Test Vendor\nSummary: B\n" +
                          body + "%files\n");
        for (const char* v : {"1.0", "2.0"}) {
            spec(std::string("tinyc") + v,
                 std::string("Name: tinyc\nVersion: ") + v + "\nRelease: 1\nSummary: C\n" + body +
                     "%files\n");
        }
        std::vector<std::string> build = {"rpmbuild", "-bb", "--quiet"};
        std::vector<std::string> install = {"rpm", "-i", "--justdb", "--nodeps"};
        for (const char* file : {"tinya", "tinyb", "tinyc1.0", "tinyc2.0"}) {
            build.push_back(root + "/top/SPECS/" + file + ".spec");
        }
        for (const char* file : {"tinya-1.2-3", "tinyb-0.1-1", "tinyc-1.0-1", "tinyc-2.0-1"}) {
            install.push_back(root + "/top/RPMS/noarch/" + file + ".noarch.rpm");
        }
        m_ready = testsupport::runTool(build, "", true).m_status == 0 &&
                  testsupport::runTool({"rpm", "--initdb"}).m_status == 0;
        m_installTime = time(nullptr);
        m_ready = m_ready && testsupport::runTool(install, "", true).m_status == 0;
        PackageUtilC::SetRPMDatabase(StringC(folder().c_str(), StringC::CC_UTF8));
    }
    ~RPMTestDatabaseT() {
        PackageUtilC::SetRPMDatabase(StringC());
        if (m_hadHome) {
            setenv("HOME", m_oldHome.c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }
    RPMTestDatabaseT(const RPMTestDatabaseT&) = delete;
    RPMTestDatabaseT& operator=(const RPMTestDatabaseT&) = delete;

    bool ready() const { return m_ready; }
    // The database folder.
    std::string folder() const { return m_dir.path() + "/db"; }
    // When the packages were recorded (before the install command ran).
    time_t installTime() const { return m_installTime; }

private:
    void spec(const std::string& name, const std::string& text) {
        cmntest::writeFile(m_dir.path() + "/top/SPECS/" + name + ".spec", text);
    }

    cmntest::TempDirT m_dir;
    bool m_hadHome = false;
    std::string m_oldHome;
    bool m_ready = false;
    time_t m_installTime = 0;
};

}  // namespace pkgtest
