// The Unix scan driver: the file systems it may scan, the package database
// it rebuilds, cancellation, and the owning packages of real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/error/api/Error.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/SlotIndex.h"
#include "tracker/trklib/TrkProgressI.h"
#include "tracker/trklib/tests/SoftwareScanSupport.h"

using trktest::ContentT;
using trktest::bytes;
using trktest::u8;

namespace {

struct MountT {
    const char* m_Point;
    const char* m_Type;
    unsigned long m_Flags;
    dev_t m_Device;
};

// A hand-made mount table.
class FileSystemsT {
public:
    explicit FileSystemsT(const std::vector<MountT>& mounts) {
        (void)m_List.populateFrom("/nonexistent/mount/table");
        for (const MountT& m : mounts) {
            OSFileSystemC* system = new OSFileSystemC(u8("dev"), u8(m.m_Point), u8(m.m_Type), m.m_Flags);
            system->setDevice(m.m_Device);
            m_List.add(RefM<OSFileSystemC>(system));
        }
    }
    OSFileSystemCollectionC m_List;
};

// The scan over a hand-made mount table.
class MountedScanT : public TrkUnixTrackSoftwareC {
public:
    MountedScanT(const std::vector<MountT>& mounts, TrkProgressI* progress = nullptr)
        : TrkUnixTrackSoftwareC(progress), m_Mounts(mounts) {}
    void PopulateValidDevices() override { PopulateValidDevicesFrom(m_Mounts.m_List); }
    FileSystemsT m_Mounts;
};

// Cancels at the chosen flush.
class CancelT : public TrkProgressI {
public:
    explicit CancelT(int at) : m_At(at) {}
    void SetProgressMax(int) override {}
    void IncrementProgress() override {}
    void FlushMessageQueue() override { ++m_Flushes; }
    bool IsCancelled() override { return m_Flushes == m_At; }
    int m_At;
    int m_Flushes = 0;
};

const std::vector<MountT> c_Mounts = {
    {"/net", "nfs", OSFileSystemC::FS_NETWORK, 10},
    {"/media/cd", "iso9660", OSFileSystemC::FS_BLOCK_DEVICE | OSFileSystemC::FS_CDROM, 11},
    {"/tank", "zfs", 0, 12},
    {"/proc", "proc", OSFileSystemC::FS_PROC, 13},
    {"/data", "xfs", OSFileSystemC::FS_BLOCK_DEVICE, 14},
    {"/", "ext4", OSFileSystemC::FS_BLOCK_DEVICE, 15},
};

class SoftwareDriverTest : public trktest::ScanFixtureT {};

TEST_F(SoftwareDriverTest, ValidDevicesFromTheMountTable) {
    struct CaseT {
        std::vector<std::pair<const char*, const char*>> m_Settings;
        std::set<uint64_t> m_Valid;
    } cases[] = {
        {{{"IncludeFileSystemType", "ufs;zfs;lofs"}}, {12, 14, 15}},
        {{{"IncludeFileSystemType", "ufs;zfs;lofs"}, {"IncludeNetworkDrives", "True"}}, {10, 12, 14, 15}},
        {{{"IncludeFileSystemType", "ISO9660;proc"}}, {11, 13, 14, 15}},
        {{{"IncludeFileSystemType", "xfs"}, {"ExcludeFileSystemType", "XFS"}}, {15}},
        {{{"ExcludeFileSystemType", "nfs"}, {"IncludeNetworkDrives", "True"}}, {14, 15}},
    };
    for (const CaseT& c : cases) {
        trktest::PrefEnvT env;
        for (const auto& s : c.m_Settings) set(s.first, s.second);
        trktest::LogCaptureT log;
        MountedScanT scan(c_Mounts);
        scan.PopulateValidDevices();
        std::set<uint64_t> valid;
        for (const auto& kv : scan.m_ValidDevices) {
            valid.insert(kv.first);
            EXPECT_EQ(1, kv.second);
        }
        EXPECT_EQ(c.m_Valid, valid) << c.m_Settings[0].second;
        const std::string text = log.text();
        EXPECT_NE(std::string::npos,
                  text.find("File tracking of files on mount point '/proc' of type 'proc' will be"));
        EXPECT_NE(std::string::npos, text.find("mount point '/' of type 'ext4' will be included"));
    }
}

TEST_F(SoftwareDriverTest, OnlyNetworkMountsScanNothingAndStillFinish) {
    file("a.sys", "a");
    trktest::LogCaptureT log;
    MountedScanT scan({{"/", "nfs", OSFileSystemC::FS_NETWORK, 0}});
    TrkInventoryC* inventory = new TrkInventoryC;
    inventory->AddRef();
    EXPECT_EQ(0, scan.Track(inventory, nullptr, nullptr));
    EXPECT_EQ(0u, trktest::contents(*inventory).size());
    inventory->Release();
    EXPECT_NE(std::string::npos, log.text().find("Finished tracking software"));
    EXPECT_EQ(std::string::npos, log.text().find("Scanning directory"));
}

TEST_F(SoftwareDriverTest, AFailedDatabaseBuildLeavesTheErrorBufferAsItWas) {
    cmntest::writeFile(m_Dir.file("plain"), "a regular file\n");
    set("PackageDatabasePath", m_Dir.file("plain/packagedb.cdb"));
    // Without look-ups: each look-up of a database that cannot be opened
    // records its own error.
    set("VersionInfo", "False");
    file("a.sys", "a");
    trktest::ErrorBufferT errors;
    (void)Error(0xE0BD0104, "\001\001e\001Unknown error.");
    trktest::LogCaptureT log;
    const std::map<std::string, ContentT> found = scan();
    EXPECT_EQ(0, m_Result);
    EXPECT_EQ(1u, found.size());
    EXPECT_EQ(std::vector<long>{0xE0BD0104L}, errors.codes());
    EXPECT_NE(std::string::npos, log.text().find("Package database update failed.  Return code"));
    EXPECT_NE(std::string::npos, log.text().find("Error: "));
}

TEST_F(SoftwareDriverTest, MissingDatabaseFoldersAreMadeWithMode0755) {
    set("PackageDatabasePath", m_Dir.file("made/for/db/packagedb.cdb"));
    const mode_t old = ::umask(0);
    scan();
    ::umask(old);
    struct stat st;
    ASSERT_EQ(0, ::stat(m_Dir.file("made/for/db").c_str(), &st));
    EXPECT_EQ(0755u, st.st_mode & 07777);
}

TEST_F(SoftwareDriverTest, ACancellationKeepsWhatWasFoundAndEndsTheScan) {
    dir("first");
    dir("second");
    for (const char* name : {"a.sys", "b.sys", "c.sys", "d.sys"}) {
        file(std::string("first/") + name, name);
        file(std::string("second/") + name, name);
    }
    set("IncludeDirectory", m_Tree + "/first;" + m_Tree + "/second");
    trktest::ErrorBufferT errors;
    trktest::LogCaptureT log;
    CancelT progress(3);
    const std::map<std::string, ContentT> found = scan(nullptr, &progress);
    EXPECT_EQ(0xE0BD0118u, static_cast<uint32_t>(m_Result));
    // Two entries were handled before the third flush cancelled.
    EXPECT_EQ(2u, found.size());
    EXPECT_EQ(3, progress.m_Flushes);  // the second root is not scanned
    EXPECT_EQ("Inventory tracking was cancelled.", errors.text());
    EXPECT_NE(std::string::npos, log.text().find("Finished tracking files"));
    EXPECT_EQ(std::string::npos, log.text().find("Finished tracking software"));
}

TEST_F(SoftwareDriverTest, TrackedRootsThatAreNoDirectoriesAreSkipped) {
    file("x.sys", "x");
    ::symlink(m_Tree.c_str(), m_Dir.file("link").c_str());
    set("IncludeDirectory", m_Dir.file("link") + ";" + m_Dir.file("missing") + ";" + m_Tree + "/x.sys");
    trktest::LogCaptureT log;
    EXPECT_EQ(0u, scan().size());
    EXPECT_EQ(0, m_Result);
    EXPECT_EQ(std::string::npos, log.text().find("Scanning directory"));
}

TEST_F(SoftwareDriverTest, ExcludedRootIsNotEnteredNorLogged) {
    file("x.sys", "x");
    set("ExcludeDirectory", m_Tree);
    set("ExcludeEmbedFileContentDirectory", m_Tree);
    trktest::LogCaptureT log;
    EXPECT_EQ(0u, scan().size());
    EXPECT_EQ(std::string::npos, log.text().find("Scanning directory"));
    EXPECT_NE(std::string::npos, log.text().find("File tracking looking for files not in directories"));
}

// dpkg's owners ("pkg[:arch][, pkg...]" before ": ") of the given paths,
// by path, from one run of dpkg -S (each run reads the whole database).
std::map<std::string, std::string> dpkgOwners(const std::vector<std::string>& paths) {
    std::vector<std::string> argv = {"dpkg", "-S"};
    argv.insert(argv.end(), paths.begin(), paths.end());
    std::istringstream out(testsupport::runTool(argv).m_out);
    std::map<std::string, std::string> owners;
    for (std::string line; std::getline(out, line);) {
        const size_t at = line.find(": /");
        if (at != std::string::npos) owners.emplace(line.substr(at + 2), line.substr(0, at));
    }
    return owners;
}

TEST_F(SoftwareDriverTest, OwningPackagesOfRealFilesMatchDpkg) {
    if (testsupport::runTool({"dpkg-query", "-W", "dpkg"}).m_status != 0) GTEST_SKIP() << "no dpkg";
    set("IncludeDirectory", "/usr/bin");
    set("PackageDatabaseTypes", "DPKG");
    set("IncludeExecutables", "False");
    set("IncludeExtension", "none");
    set("IncludeFile", "dpkg-*");
    const std::map<std::string, ContentT> found = scan();
    ASSERT_FALSE(found.empty());
    // Each path as found, and (merged /usr) as the package may list it.
    std::vector<std::string> paths;
    for (const auto& kv : found) paths.insert(paths.end(), {kv.first, "/bin/" + kv.first.substr(9)});
    const std::map<std::string, std::string> owners = dpkgOwners(paths);
    std::map<std::string, std::string> versions;
    std::istringstream listed(
        testsupport::runTool({"dpkg-query", "-W", "-f", "${Package} ${Version}\n"}).m_out);
    for (std::string package, version; listed >> package >> version;) versions.emplace(package, version);
    for (auto kv : found) {
        auto owner = owners.find(kv.first);
        if (owner == owners.end()) owner = owners.find("/bin/" + kv.first.substr(9));
        const std::string package =
            owner == owners.end() ? std::string() : owner->second.substr(0, owner->second.find(':'));
        EXPECT_EQ(package, kv.second.m_Properties["ProductName"]) << kv.first;
        EXPECT_EQ(versions[package], kv.second.m_Properties["ProductVersion"]) << kv.first;
    }
}

TEST(SoftwareSlotOrderTest, ScanSlotsFollowTheProviderBase) {
    using testsupport::vtableSlot;
    typedef TrkTrackSoftwareC S;
    EXPECT_EQ(3, vtableSlot(&S::Track));
    // 4 and 5: the destructors.
    EXPECT_EQ(6, vtableSlot(&S::TrackSoftware));
    EXPECT_EQ(7, vtableSlot(&S::LogFileTrackStart));
    EXPECT_EQ(8, vtableSlot(&S::LogFileTrackEnd));
    EXPECT_EQ(9, vtableSlot(&S::TrackDirectory));
    EXPECT_EQ(10, vtableSlot(&S::MatchFileAll));
    EXPECT_EQ(11, vtableSlot(&S::MatchEmbedFileAll));
    EXPECT_EQ(12, vtableSlot(&S::MatchMD5));
    EXPECT_EQ(13, vtableSlot(&S::MatchPermissionsMask));
    EXPECT_EQ(14, vtableSlot(&S::MatchFile));
    EXPECT_EQ(15, vtableSlot(&S::MatchFileExtension));
    EXPECT_EQ(16, vtableSlot(&S::MatchEmbedFileExtension));
    EXPECT_EQ(17, vtableSlot(&S::MatchIsExecutable));
    EXPECT_EQ(18, vtableSlot(&S::MatchDirectory));
    EXPECT_EQ(19, vtableSlot(&S::FindDirectory));
    EXPECT_EQ(20, vtableSlot(&S::FindMD5));
    EXPECT_EQ(21, vtableSlot(&S::FindFile));
    EXPECT_EQ(22, vtableSlot(&S::FindExtension));
    EXPECT_EQ(23, vtableSlot(&S::CompareDirectory));
    EXPECT_EQ(24, vtableSlot(&S::CompareMD5));
    EXPECT_EQ(25, vtableSlot(&S::CompareFile));
    EXPECT_EQ(26, vtableSlot(&S::CompareExtension));
    EXPECT_EQ(27, vtableSlot(&S::GetPlatformPath));
    EXPECT_EQ(28, vtableSlot(&S::GetPlatformExtension));
    EXPECT_EQ(29, vtableSlot(&S::IsExecutable));
    EXPECT_EQ(30, vtableSlot(&S::OutputProgressText));
    EXPECT_EQ(31, vtableSlot(&S::AddVersionInformation));
    EXPECT_EQ(32, vtableSlot(&S::IsInIncludeDirs));
    EXPECT_EQ(33, vtableSlot(&S::IsInEmbedDirs));
    EXPECT_EQ(34, vtableSlot(&TrkUnixTrackSoftwareC::PopulateValidDevices));
    EXPECT_EQ(13, vtableSlot(&TrkUnixTrackSoftwareC::MatchPermissionsMask));
}

}  // namespace
