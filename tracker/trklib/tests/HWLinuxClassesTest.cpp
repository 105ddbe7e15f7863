// test-unit: alone (file-local names shared with other tests)
// The Linux processor, operating-system, computer-system and disk classes:
// fixtures for their parsers and this machine's /proc, /dev and tools as
// oracles.
#include <gtest/gtest.h>

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/error/api/ResultCodes.h"
#include "common/osilib/OSInfoC.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentC.h"
#include "sxklib/SXContextC.h"
#include "tracker/trklib/HWClass_LinuxDiskDrive.h"
#include "tracker/trklib/HWClass_LinuxProcessor.h"
#include "tracker/trklib/HWClass_UnixComputerSystem.h"
#include "tracker/trklib/HWClass_UnixOperatingSystem.h"
#include "tracker/trklib/tests/HWTestSupport.h"

using hwtest::bytes;
using hwtest::hasProp;
using hwtest::prop;
using hwtest::HeldT;
using hwtest::PrefsT;
using hwtest::u8;
using testsupport::runTool;

namespace {

// Providers live on the heap and go with their last reference.
std::string block(int processor, int physical, const char* extra = "") {
    std::ostringstream out;
    out << "processor\t: " << processor << "\n"
        << "vendor_id\t: GenuineIntel\n"
        << "model\t\t: 85\n"
        << "model name\t: Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz\n"
        << "stepping\t: 4\n"
        << "cpu MHz\t\t: 2394.562\n"
        << "cache size\t: 28160 KB\n";
    // A negative physical id leaves out the three package lines, as in a cpuinfo that does not
    // tell packages apart.
    if (physical >= 0) out << "physical id\t: " << physical << "\nsiblings\t: 4\ncpu cores\t: 2\n";
    // The extra text follows the fixed lines, so a key repeated there is the later one in its
    // block. The empty line ends the block.
    out << extra << "\n";
    return out.str();
}

// The caller has to delete the array. The provider held by p goes out of scope here, so the
// instances must be usable without it.
HWInstanceArray* processors(const std::string& text, JexResultT* result) {
    HeldT<HWClass_LinuxProcessor> p;
    HWInstanceArray* all = new HWInstanceArray;
    *result = p->AddProcessors(*all, u8("TQM_Processor"), hwtest::splitLines(text));
    return all;
}

TEST(HWProcessorTest, PackagesAreReportedOnceInAscendingIdFromTheirFirstBlock) {
    // The blocks alternate between packages 1 and 0 and begin with 1, so plain file order would
    // report package 1 first.
    const std::string text = block(0, 1) + block(1, 0) + block(2, 1) + block(3, 0) + block(4, 1) +
                             block(5, 0) + block(6, 1) + block(7, 0);
    JexResultT r = -1;
    HWInstanceArray* all = processors(text, &r);
    EXPECT_EQ(0, r);
    ASSERT_EQ(2U, all->size());
    const char* ids[] = {"0", "1"};
    for (size_t i = 0; i < 2; ++i) {
        const HWInstanceRef& c = (*all)[i];
        EXPECT_EQ("Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz", bytes(c->GetName()));
        EXPECT_EQ(ids[i], prop(c, "ProcessorId"));
        EXPECT_EQ("Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz", prop(c, "Name"));
        EXPECT_EQ(prop(c, "Name"), prop(c, "Description"));
        EXPECT_EQ("GenuineIntel", prop(c, "Manufacturer"));
        // The text 2394.562 is cut and not rounded to 2395, and the same figure serves as the
        // highest speed.
        EXPECT_EQ("2394", prop(c, "CurrentClockSpeed"));
        EXPECT_EQ("2394", prop(c, "MaxClockSpeed"));
        EXPECT_EQ("28160", prop(c, "L2CacheSize"));
        // The counts come from the "siblings" and "cpu cores" lines of the package's block.
        EXPECT_EQ("4", prop(c, "NumberOfLogicalProcessors"));
        EXPECT_EQ("2", prop(c, "NumberOfCores"));
        EXPECT_EQ("Model 85, Stepping 4", prop(c, "Version"));
        EXPECT_EQ("4", prop(c, "Stepping"));
    }
    delete all;
}

TEST(HWProcessorTest, FileLayoutsOfTheArchitectures) {
    struct CaseT {
        const char* what;
        std::string text;
        size_t count;
        // True where instances stand for physical packages; only then are a ProcessorId and a
        // Manufacturer expected.
        bool packaged;
    } cases[] = {
        {"no physical id", block(0, -1) + block(1, -1) + block(2, -1) + block(3, -1), 4, false},
        {"mixed", block(0, 3) + block(1, -1) + block(2, -1), 1, true},
        {"physical id first", "physical id\t: 7\n\n" + block(0, -1), 1, false},
        {"empty", "", 0, false},
        {"ARMv7", "Processor\t: ARMv7 Processor rev 4 (v7l)\nprocessor\t: 0\nBogoMIPS\t: 38.40\n\n"
                  "processor\t: 1\nBogoMIPS\t: 38.40\n\nHardware\t: BCM2835\n", 2, false},
        {"aarch64", "processor\t: 0\nBogoMIPS\t: 50.00\nCPU implementer\t: 0x41\n\n"
                    "processor\t: 1\nBogoMIPS\t: 50.00\nCPU implementer\t: 0x41\n", 2, false},
    };
    // Without a physical id each processor block counts by itself, so four blocks give four
    // instances. In the mixed case only the block with id 3 is reported, and the two without an id
    // are dropped. A physical id ahead of the first processor line has no effect. In the ARMv7
    // text the capitalised "Processor" and "Hardware" lines add no instance, which leaves two.
    for (const CaseT& c : cases) {
        JexResultT r = -1;
        HWInstanceArray* all = processors(c.text, &r);
        EXPECT_EQ(0, r) << c.what;
        ASSERT_EQ(c.count, all->size()) << c.what;
        for (size_t i = 0; i < all->size(); ++i) {
            const HWInstanceRef& p = (*all)[i];
            EXPECT_EQ(c.packaged, hasProp(p, "ProcessorId")) << c.what;
            // The manufacturer is missing without a package even if the block has a vendor_id
            // line, as in the first case.
            EXPECT_EQ(c.packaged, hasProp(p, "Manufacturer")) << c.what;
            if (!c.packaged) {
                // Without package data each instance stands for a single logical processor with a
                // single core.
                EXPECT_EQ("1", prop(p, "NumberOfLogicalProcessors")) << c.what;
                EXPECT_EQ("1", prop(p, "NumberOfCores")) << c.what;
            }
        }
        delete all;
    }
}

TEST(HWProcessorTest, AModelNameWithAColonIsKeptWhole) {
    JexResultT r = -1;
    // The block now has two model name lines and the later one wins. Only the first colon divides
    // key and value, so the second stays in the name.
    HWInstanceArray* all = processors(block(0, -1, "model name\t: Vendor: Model X\n"), &r);
    ASSERT_EQ(1U, all->size());
    EXPECT_EQ("Vendor: Model X", bytes((*all)[0]->GetName()));
    delete all;
}

// Collects the tool's report as label and value, split at the first colon, so a value may contain
// further colons.
std::map<std::string, std::string> lscpu() {
    std::map<std::string, std::string> out;
    std::istringstream in(runTool({"lscpu"}).m_out);
    for (std::string line; std::getline(in, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        // If the value is all blanks, the search gives npos and erase empties the whole text.
        value.erase(0, value.find_first_not_of(' '));
        out[line.substr(0, colon)] = value;
    }
    return out;
}

TEST(HWProcessorTest, ThisMachineAgreesWithLscpu) {
    HeldT<HWClass_LinuxProcessor> p;
    HWInstanceArray all;
    ASSERT_EQ(0, p->GetInventory(all, u8("TQM_Processor"), PropertyMap()));
    std::map<std::string, std::string> facts = lscpu();
    const std::string cpuinfo = cmntest::readFile("/proc/cpuinfo");
    // One "physical id" line is enough to expect an instance for each socket; without it an
    // instance for each processor is expected.
    const bool packaged = cpuinfo.find("physical id") != std::string::npos;
    std::set<std::string> sockets;
    // This form prints one socket number for each processor after some '#' lines; the set keeps
    // each number once.
    std::istringstream in(runTool({"lscpu", "-p=SOCKET"}).m_out);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') sockets.insert(line);
    }
    const size_t blocks = static_cast<size_t>(sysconf(_SC_NPROCESSORS_CONF));
    ASSERT_EQ(packaged ? sockets.size() : blocks, all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const HWInstanceRef& c = all[i];
        // A label that lscpu does not print is looked up as an empty text, so the provider must
        // then report an empty value too.
        EXPECT_EQ(facts["Model name"], bytes(c->GetName()));
        EXPECT_EQ(facts["Stepping"], prop(c, "Stepping"));
        EXPECT_FALSE(prop(c, "CurrentClockSpeed").empty());
        // The clock speed can change between two readings, so the test checks that it is a whole
        // number and not its value.
        EXPECT_EQ(std::string::npos, prop(c, "CurrentClockSpeed").find_first_not_of("0123456789"));
        if (packaged) {
            EXPECT_EQ(facts["Vendor ID"], prop(c, "Manufacturer"));
            EXPECT_EQ(facts["Core(s) per socket"], prop(c, "NumberOfCores"));
            // The kernel's sibling count for a package is its cores times the threads of each: 2
            // cores with 2 threads make 4.
            const long logical = std::atol(facts["Core(s) per socket"].c_str()) *
                                 std::atol(facts["Thread(s) per core"].c_str());
            EXPECT_EQ(std::to_string(logical), prop(c, "NumberOfLogicalProcessors"));
        }
    }
}

TEST(HWComputerSystemTest, UserTextsDomainAndTotalsOfTheClassesBefore) {
    struct CaseT {
        const char* domain;
        const char* userDomain;
        const char* user;
        const char* userText;
    } cases[] = {{"corp.example", "CORP", "alice", "CORP\\alice"}, {"", "", "alice", "alice"}};
    // With a user domain the text is "CORP\alice"; without one it is the bare name with no
    // backslash. An empty computer domain leaves the Domain property out.
    for (const CaseT& c : cases) {
        PrefsT prefs({{"MachineName", "host1"}, {"ComputerDomain", c.domain},
                      {"UserDomain", c.userDomain}, {"UserName", c.user}});
        HWInstanceArray all;
        HWInstanceRef a = new HWInstance(u8("TQM_Processor"), u8("cpu"), StringC());
        a->AddProperty(u8("NumberOfLogicalProcessors"), u8("4"));
        HWInstanceRef b = new HWInstance(u8("TQM_Processor"), u8("cpu"), StringC());
        HWInstanceRef h = new HWInstance(u8("TQM_Processor"), u8("cpu"), StringC());
        h->AddProperty(u8("NumberOfLogicalProcessors"), u8("0x10"));
        HWInstanceRef m1 = new HWInstance(u8("TQM_PhysicalMemory"), u8("m"), StringC());
        m1->AddProperty(u8("Capacity"), u8("1"));
        HWInstanceRef m2 = new HWInstance(u8("TQM_PhysicalMemory"), u8("m"), StringC());
        m2->AddProperty(u8("Capacity"), u8("4294967296"));
        HWInstanceRef lower = new HWInstance(u8("tqm_processor"), u8("cpu"), StringC());
        for (HWInstanceRef* i : {&a, &b, &h, &m1, &m2, &lower}) all.add(*i);
        HeldT<HWClass_UnixComputerSystem> p;
        ASSERT_EQ(0, p->GetInventory(all, u8("TQM_ComputerSystem"), PropertyMap()));
        // Six instances were there before, and the computer system is put in front of them at
        // index 0, not at the end.
        ASSERT_EQ(7U, all.size());
        const HWInstanceRef& cs = all[0];
        EXPECT_EQ("TQM_ComputerSystem", bytes(cs->GetClass()));
        EXPECT_EQ("host1", bytes(cs->GetName()));
        EXPECT_EQ("host1", prop(cs, "Name"));
        EXPECT_EQ(c.userText, prop(cs, "UserName"));
        EXPECT_EQ(c.domain[0] != 0, hasProp(cs, "Domain"));
        // The class name is compared with its case, so "tqm_processor" is not counted.
        EXPECT_EQ("3", prop(cs, "NumberOfProcessors"));
        // This is 4 + 1 + 16: an instance without the property counts as one logical processor,
        // and "0x10" is read as hexadecimal.
        EXPECT_EQ("21", prop(cs, "NumberOfLogicalProcessors"));
        EXPECT_EQ("4294967296", prop(cs, "TotalPhysicalMemory"));
    }
}

TEST(HWComputerSystemTest, ProcessorsCountedOnlyWhenTheyCameFirstAndTheFixupAddsNothing) {
    PrefsT prefs({{"MachineName", "host1"}});
    HWInstanceArray all;
    HeldT<HWClass_UnixComputerSystem> cs;
    // The array is still empty here, so nothing is counted, and the processors added afterwards do
    // not change the result.
    ASSERT_EQ(0, cs->GetInventory(all, u8("TQM_ComputerSystem"), PropertyMap()));
    HeldT<HWClass_LinuxProcessor> cpu;
    ASSERT_EQ(0, cpu->GetInventory(all, u8("TQM_Processor"), PropertyMap()));
    EXPECT_EQ("0", prop(all[0], "NumberOfProcessors"));
    EXPECT_EQ("0", prop(all[0], "NumberOfLogicalProcessors"));
    EXPECT_TRUE(hasProp(all[0], "TotalPhysicalMemory"));
    // With no memory instance the total is present but empty, not "0".
    EXPECT_EQ("", prop(all[0], "TotalPhysicalMemory"));

    HWInstanceArray ordered;
    ASSERT_EQ(0, cpu->GetInventory(ordered, u8("TQM_Processor"), PropertyMap()));
    const size_t sockets = ordered.size();
    // The processors are in the array this time, so their number is taken before the computer
    // system joins them.
    ASSERT_EQ(0, cs->GetInventory(ordered, u8("TQM_ComputerSystem"), PropertyMap()));
    EXPECT_EQ(std::to_string(sockets), prop(ordered[0], "NumberOfProcessors"));
    long logical = 0;
    // Starts at 1 because index 0 now holds the computer system, whose own total must not be
    // added.
    for (size_t i = 1; i < ordered.size(); ++i) {
        logical += std::atol(prop(ordered[i], "NumberOfLogicalProcessors").c_str());
    }
    EXPECT_EQ(std::to_string(logical), prop(ordered[0], "NumberOfLogicalProcessors"));
    EXPECT_EQ(std::to_string(sysconf(_SC_NPROCESSORS_CONF)), prop(ordered[0], "NumberOfLogicalProcessors"));

    HeldT<HWClass_UnixComputerSystemFixup> fixup;
    const size_t before = ordered.size();
    EXPECT_EQ(0, fixup->GetInventory(ordered, u8("TQM_ComputerSystem"), PropertyMap()));
    EXPECT_EQ(before, ordered.size());
}

// Reads os-release with '=', meminfo with ':' and /proc/stat with a blank, dividing each line at
// the first separator. If a key appears twice, the later line wins.
std::map<std::string, std::string> keyValues(const std::string& path, char separator) {
    std::map<std::string, std::string> out;
    std::istringstream in(cmntest::readFile(path));
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(separator);
        if (at == std::string::npos) continue;
        std::string value = line.substr(at + 1);
        value.erase(0, value.find_first_not_of(' '));
        // Quotes come off only as a pair. The length check keeps a value that is a single quote
        // from matching as both its first and last character.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        out[line.substr(0, at)] = value;
    }
    return out;
}

TEST(HWOperatingSystemTest, TheUnixFactsOfAKernelRelease) {
    struct CaseT {
        const char* release;
        const char* version;
    } cases[] = {{"2.6.32-754.el6.x86_64", "2.6"}, {"generic", "0.0"}};
    // The release "2.6.32-754.el6.x86_64" is reduced to its first two numbers, which gives "2.6"
    // and the caption "Linux 2.6".
    for (const CaseT& c : cases) {
        OsiSourcesT sources;
        OSInfoC info(sources);
        info.m_OSString = u8("Linux");
        info.major = -1;
        info.minor = -1;
        // The version numbers as the information object reads them.
        int major = 0;
        int minor = 0;
        // Both numbers stay 0 when the text does not begin with a digit, which is how "generic"
        // becomes "0.0".
        std::sscanf(c.release, "%d.%d", &major, &minor);
        info.major = major;
        info.minor = minor;
        HWInstance i(u8("TQM_OperatingSystem"), u8("Linux"), StringC());
        HWClass_UnixOperatingSystem::AddUnixFacts(i, info, u8(""));
        EXPECT_EQ(c.version, bytes(i.GetProperty(u8("Version")))) << c.release;
        EXPECT_EQ(std::string("Linux ") + c.version, bytes(i.GetProperty(u8("Caption"))));
        EXPECT_EQ("", bytes(i.GetProperty(u8("CSName"))));
    }
}

TEST(HWOperatingSystemTest, ManufacturersAndArchitectures) {
    const char* makers[][2] = {{"CentOS Linux 7 (Core)", "CentOS"},
                               {"Red Hat Enterprise Linux Server release 6.5", "Red Hat"},
                               {"SUSE Linux Enterprise Server 11", "Novell"},
                               {"Debian GNU/Linux 9", "Unknown"},
                               {"Fedora remix of Red Hat", "Fedora Community"},
                               {"", "Unknown"}};
    // The fifth text names two makers, and the one at its start must win. A text without a known
    // maker, or an empty one, gives "Unknown".
    for (auto& m : makers) {
        EXPECT_EQ(m[1], bytes(HWClass_LinuxOperatingSystem::ManufacturerOf(u8(m[0])))) << m[0];
    }
    const char* arches[][2] = {{"x86_64", "64-bit"}, {"aarch64", "64-bit"}, {"ppc64le", "64-bit"},
                               {"i686", "32-bit"},   {"s390x", "64-bit"},   {"alpha", "64-bit"},
                               {"armv7l", "32-bit"}, {"", "32-bit"}};
    // Looking for "64" in the name would not be enough: s390x and alpha are 64-bit without it. An
    // empty machine name counts as 32-bit.
    for (auto& a : arches) {
        EXPECT_EQ(a[1], bytes(HWClass_LinuxOperatingSystem::ArchitectureOf(u8(a[0])))) << a[0];
    }
    // 2097152 units of 4096 bytes are 8589934592 bytes; divided by 1024 that is 8388608.
    EXPECT_EQ("8388608", bytes(HWClass_LinuxOperatingSystem::KiB(2097152, 4096)));
    EXPECT_EQ("0", bytes(HWClass_LinuxOperatingSystem::KiB(0, 1)));
    // Beyond 32 bits: 16 TiB of memory.
    EXPECT_EQ("17179869184", bytes(HWClass_LinuxOperatingSystem::KiB(17592186044416ull, 1)));
}

TEST(HWOperatingSystemTest, ThisMachineAgreesWithUnameOsReleaseAndMeminfo) {
    // Sets the machine name for the run, so CSName can be compared with a known text whatever the
    // host is called.
    PrefsT prefs({{"MachineName", "host1"}});
    HeldT<HWClass_LinuxOperatingSystem> p;
    HWInstanceArray all;
    ASSERT_EQ(0, p->GetInventory(all, u8("TQM_OperatingSystem"), PropertyMap()));
    ASSERT_EQ(1U, all.size());
    const HWInstanceRef& os = all[0];
    struct utsname names;
    ASSERT_EQ(0, uname(&names));
    EXPECT_EQ(names.sysname, bytes(os->GetName()));
    EXPECT_EQ(names.sysname, prop(os, "Kernel"));
    EXPECT_EQ(names.release, prop(os, "KernelRelease"));
    EXPECT_EQ("host1", prop(os, "CSName"));
    EXPECT_EQ("36", prop(os, "OSType"));
    EXPECT_EQ(HWClass_LinuxOperatingSystem::ArchitectureOf(u8(names.machine)).length() > 0, true);
    std::map<std::string, std::string> release = keyValues("/etc/os-release", '=');
    const std::string name = prop(os, "Name");
    // The name may be the distribution's own ID or one of the related ones it lists in ID_LIKE.
    EXPECT_TRUE(name == release["ID"] || release["ID_LIKE"].find(name) != std::string::npos) << name;
    EXPECT_EQ(release["VERSION_ID"], prop(os, "Version"));
    EXPECT_EQ(release["PRETTY_NAME"], prop(os, "Caption"));
    std::map<std::string, std::string> mem = keyValues("/proc/meminfo", ':');
    // std::atoll stops at the unit after the number, so "16384 kB" compares as 16384.
    EXPECT_EQ(std::to_string(std::atoll(mem["MemTotal"].c_str())), prop(os, "TotalVisibleMemorySize"));
    EXPECT_EQ(std::to_string(std::atoll(mem["SwapTotal"].c_str())), prop(os, "TotalVirtualMemorySize"));
    const long long freeNow = std::atoll(mem["MemFree"].c_str());
    const long long freeSeen = std::atoll(prop(os, "FreePhysicalMemory").c_str());
    // Free memory moves between the two readings, so a difference of less than a tenth of the
    // total is accepted.
    EXPECT_LT(std::llabs(freeNow - freeSeen), std::atoll(mem["MemTotal"].c_str()) / 10);
    // The boot time within 2 seconds of btime.
    std::map<std::string, std::string> stat = keyValues("/proc/stat", ' ');
    const time_t btime = static_cast<time_t>(std::atoll(stat["btime"].c_str()));
    struct tm t;
    // Both directions use UTC, gmtime_r here and timegm below, so the local time zone does not
    // affect the comparison.
    gmtime_r(&btime, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &t);
    const std::string boot = prop(os, "LastBootUpTime");
    // The first 15 characters are eight digits for the date, a "T" and six digits for the time;
    // what follows them is not compared.
    ASSERT_GE(boot.size(), 15U) << boot;
    struct tm seen = {};
    ASSERT_NE(nullptr, strptime(boot.substr(0, 15).c_str(), "%Y%m%dT%H%M%S", &seen)) << boot;
    EXPECT_LE(std::llabs(static_cast<long long>(timegm(&seen) - btime)), 2) << boot << " " << text;
    int major = 0;
    int minor = 0;
    std::sscanf(names.release, "%d.%d", &major, &minor);
    HWInstance unixOnly(u8("C"), u8(names.sysname), StringC());
    // The Unix facts alone take Version from the kernel's major and minor number, whereas the
    // Linux class above reports VERSION_ID from os-release.
    HWClass_UnixOperatingSystem::AddUnixFacts(unixOnly, *OSInfoC::Current(), u8("h"));
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor),
              bytes(unixOnly.GetProperty(u8("Version"))));
}

TEST(HWDiskDriveTest, PartitionLinesNameTheirDevices) {
    const StringArrayC names = HWClass_LinuxDiskDrive::DeviceNames(hwtest::splitLines(
        "major minor  #blocks  name\n\n   8        0  488386584 sda\n   8        1     524288 sda1\n"
        "   8        2  487861248 sda2\n 8 3 100\n"));
    ASSERT_EQ(4U, names.size());
    // The heading line is not told apart: its fourth word is returned like a device. The last line
    // has only three fields and gives nothing, so the four names are this one, sda, sda1 and sda2.
    EXPECT_EQ("name", bytes(names[0]));
    EXPECT_EQ("sda", bytes(names[1]));
    EXPECT_EQ("sda2", bytes(names[3]));
    // The kernel writes '!' where a device name has a '/', so it must be turned back to reach the
    // file under /dev.
    EXPECT_EQ("/dev/cciss/c0d0", bytes(HWClass_LinuxDiskDrive::GetDevice(u8("cciss!c0d0"))));
    EXPECT_EQ("/dev/sda", bytes(HWClass_LinuxDiskDrive::GetDevice(u8("sda"))));
}

// Gives -1 when the tool fails, which a caller can tell from a real size of 0.
long long blockdevSize(const std::string& dev) {
    const testsupport::ToolResultT r = runTool({"blockdev", "--getsize64", dev});
    return r.m_status == 0 ? std::atoll(r.m_out.c_str()) : -1;
}

TEST(HWDiskDriveTest, ThisMachinesDisksHaveTheirByteSizes) {
    if (geteuid() != 0) GTEST_SKIP() << "the device files need the super-user";
    HeldT<HWClass_LinuxDiskDrive> p;
    HWInstanceArray all;
    ASSERT_EQ(0, p->GetInventory(all, u8("TQM_DiskDrive"), PropertyMap()));
    std::set<std::string> reported;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string name = bytes(all[i]->GetName());
        reported.insert(name);
        EXPECT_EQ(std::to_string(blockdevSize("/dev/" + name)), prop(all[i], "Size")) << name;
        EXPECT_EQ(name, prop(all[i], "Name"));
    }
    // These two tell an empty comparison from a passed one: if nothing could be checked and some
    // devices were refused, the test is skipped at the end.
    int checked = 0;
    int refused = 0;
    std::istringstream in(runTool({"lsblk", "-b", "-n", "-r", "-o", "NAME,TYPE,SIZE"}).m_out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name, type, size;
        fields >> name >> type >> size;
        if (type != "disk" && type != "part") continue;
        // Only devices with these name prefixes are expected in the provider's list; others may
        // give no geometry and are passed over.
        static const char* const c_geometry[] = {"sd", "vd", "nvme", "xvd", "mmcblk", "md", "dm"};
        bool withGeometry = false;
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test.
        for (const char* prefix : c_geometry) withGeometry |= name.rfind(prefix, 0) == 0;
        if (!withGeometry) continue;
        if (blockdevSize("/dev/" + name) < 0) {
            // This sandbox refuses some device files even to the super-user.
            ++refused;
            continue;
        }
        ++checked;
        EXPECT_EQ(1U, reported.count(name)) << name;
        EXPECT_EQ(std::to_string(blockdevSize("/dev/" + name)), size) << name;
    }
    if (checked == 0 && refused > 0) GTEST_SKIP() << "no disk device can be opened here";
}

TEST(HWDiskDriveTest, AFourKSectorLoopDeviceHasItsTrueSize) {
    if (geteuid() != 0) GTEST_SKIP() << "loop devices need the super-user";
    cmntest::TempDirT dir;
    const std::string image = dir.file("disk.img");
    // The 8388608 bytes are 2048 sectors of 4096 or 16384 sectors of 512, so pairing one count
    // with the other sector size would be wrong by a factor of eight.
    ASSERT_EQ(0, runTool({"truncate", "-s", "8M", image}).m_status);
    const testsupport::ToolResultT made =
        runTool({"losetup", "--find", "--show", "--sector-size", "4096", image});
    if (made.m_status != 0) GTEST_SKIP() << "no loop device here";
    // The tool prints the path of the device it attached, followed by a newline that must not get
    // into the name.
    std::string dev = made.m_out.substr(0, made.m_out.find('\n'));
    // Drops the five characters of "/dev/", so "/dev/loop0" becomes "loop0".
    const std::string name = dev.substr(5);
    unsigned long long bytes = 0;
    // The results are stored now and asserted only after the device is detached: a failing ASSERT
    // returns at once and would leave the loop device attached.
    const bool known = HWClass_LinuxDiskDrive::DeviceSize(u8(name.c_str()), &bytes);
    const long long oracle = blockdevSize(dev);
    // Loop devices give no geometry, so the class itself does not list them.
    HeldT<HWClass_LinuxDiskDrive> p;
    HWInstanceArray all;
    StringArrayC names;
    names.add(u8(name.c_str()));
    EXPECT_EQ(0, p->AddDevices(all, u8("TQM_DiskDrive"), names));
    EXPECT_EQ(0U, all.size());
    runTool({"losetup", "-d", dev});
    ASSERT_TRUE(known);
    EXPECT_EQ(8388608, oracle);
    EXPECT_EQ(static_cast<unsigned long long>(oracle), bytes);
}

}  // namespace
