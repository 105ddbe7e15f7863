// test-unit: alone (file-local names shared with other tests)
// Physical memory, video controllers and processes: fixtures through fake
// lspci and ps, and this machine's sysinfo, /sys and ps as oracles.
#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "common/error/api/ResultCodes.h"
#include "common/xmlbind/XmlSaveFile.h"
#include "common/file/FileNameC.h"
#include "tracker/trklib/HWClass_LinuxSystemTools.h"
#include "tracker/trklib/HWToolTableC.h"
#include "tracker/trklib/TrkInventoryC.h"
#include "tracker/trklib/TrkTrackUnixHardwareC.h"
#include "tracker/trklib/tests/HWTestSupport.h"
#include "common/testsupport/WaitLimit.h"

using hwtest::bytes;
using hwtest::hasProp;
using hwtest::prop;
using hwtest::script;
using hwtest::HeldT;
using hwtest::useTool;
using hwtest::u8;
using testsupport::runTool;

namespace {

TEST(HWSystemToolsTest, MemoryCapacityIsMemTotalInBytes) {
    HeldT<HWClass_LinuxPhysicalMemory> p;
    HWInstanceArray all;
    ASSERT_EQ(0, p->GetInventory(all, u8("TQM_PhysicalMemory"), PropertyMap()));
    ASSERT_EQ(1U, all.size());
    EXPECT_EQ("Physical Memory", bytes(all[0]->GetName()));
    EXPECT_FALSE(hasProp(all[0], "Name"));
    std::istringstream in(cmntest::readFile("/proc/meminfo"));
    long long kib = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("MemTotal:", 0) == 0) kib = std::atoll(line.c_str() + 9);
    }
    EXPECT_EQ(std::to_string(kib * 1024), prop(all[0], "Capacity"));
}

TEST(HWSystemToolsTest, VgaLinesOfLspci) {
    cmntest::TempDirT dir;
    useTool(HWToolTableC::TOOL_LSPCI,
            script(dir, "lspci",
                   "echo '00:02.0 VGA compatible controller: Intel Corporation HD Graphics 620 (rev 02)'\n"
                   "echo '01:00.0 3D controller: NVIDIA Corporation GP108M'\n"
                   "echo '02:00.0 Display controller: Advanced Micro Devices'\n"
                   "echo 'VGA compatible controller: at the start'\n"
                   "echo ''\n"
                   "echo '03:00.0 VGA compatible controller:   Matrox G200eR2  '\n"));
    HeldT<HWClass_LinuxVideoController> p;
    HWInstanceArray all;
    EXPECT_EQ(0, p->GetInventory(all, u8("TQM_VideoController"), PropertyMap()));
    HWToolTableC::Reset();
    ASSERT_EQ(2U, all.size());
    EXPECT_EQ("Intel Corporation HD Graphics 620 (rev 02)", bytes(all[0]->GetName()));
    EXPECT_EQ("Intel Corporation HD Graphics 620 (rev 02)", prop(all[0], "Name"));
    EXPECT_EQ("Matrox G200eR2", bytes(all[1]->GetName()));
}

TEST(HWSystemToolsTest, FailingOrMissingToolsAreFailures) {
    cmntest::TempDirT dir;
    const std::string failing = script(dir, "tool", "echo partial\nexit 3\n");
    struct CaseT {
        HWToolTableC::ToolT tool;
        std::string path;
        JexResultT result;
    } cases[] = {
        {HWToolTableC::TOOL_LSPCI, failing, toJexResult(c_errHWCommandFailed)},
        {HWToolTableC::TOOL_LSPCI, dir.file("none"), toJexResult(c_errFailure)},
        {HWToolTableC::TOOL_PS, failing, toJexResult(c_errHWCommandFailed)},
        {HWToolTableC::TOOL_PS, dir.file("none"), toJexResult(c_errFailure)},
    };
    for (const CaseT& c : cases) {
        useTool(c.tool, c.path);
        HWInstanceArray all;
        JexResultT r = 0;
        if (c.tool == HWToolTableC::TOOL_LSPCI) {
            HeldT<HWClass_LinuxVideoController> p;
            r = p->GetInventory(all, u8("TQM_VideoController"), PropertyMap());
        } else {
            HeldT<HWClass_LinuxProcess> p;
            r = p->GetInventory(all, u8("TQM_Process"), PropertyMap());
        }
        HWToolTableC::Reset();
        EXPECT_EQ(c.result, r) << c.path;
        EXPECT_EQ(0U, all.size());
    }
}

// The VGA devices of /sys/bus/pci/devices (class 0x0300xx).
int vgaDevices() {
    int count = 0;
    DIR* d = opendir("/sys/bus/pci/devices");
    if (d == nullptr) return 0;
    while (struct dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        const std::string cls = cmntest::readFile(std::string("/sys/bus/pci/devices/") + e->d_name + "/class");
        if (cls.rfind("0x0300", 0) == 0) ++count;
    }
    closedir(d);
    return count;
}

TEST(HWSystemToolsTest, ThisMachinesVideoControllersAsLspciNamesThem) {
    if (HWClass_LinuxVideoController::Lspci().isEmpty()) GTEST_SKIP() << "no lspci";
    HeldT<HWClass_LinuxVideoController> p;
    HWInstanceArray all;
    ASSERT_EQ(0, p->GetInventory(all, u8("TQM_VideoController"), PropertyMap()));
    ASSERT_EQ(static_cast<size_t>(vgaDevices()), all.size());
    std::istringstream in(runTool({bytes(HWClass_LinuxVideoController::Lspci()), "-d", "::0300"}).m_out);
    size_t i = 0;
    for (std::string line; std::getline(in, line) && i < all.size(); ++i) {
        EXPECT_NE(std::string::npos, line.find(bytes(all[i]->GetName()))) << line;
    }
}

TEST(HWSystemToolsTest, PsLines) {
    HWInstanceArray all;
    HWClass_LinuxProcess::AddProcesses(
        all, u8("TQM_Process"),
        hwtest::splitLines("USER                                               CMD\n"
                           "root  /usr/sbin/sshd -D\n"
                           "short\n"
                           "\n"
                           "root  /usr/sbin/sshd -D -R\n"
                           "a-user-name-of-20ch  [kworker/0:1]\n"
                           "bob  /bin/odd?name --x\n"));
    ASSERT_EQ(4U, all.size());
    EXPECT_EQ("/usr/sbin/sshd", bytes(all[0]->GetName()));
    EXPECT_EQ("root", prop(all[0], "User"));
    EXPECT_FALSE(hasProp(all[0], "Name"));
    EXPECT_EQ("/usr/sbin/sshd", bytes(all[1]->GetName()));
    EXPECT_EQ("a-user-name-of-20ch", prop(all[2], "User"));
    EXPECT_EQ("[kworker/0:1]", bytes(all[2]->GetName()));
    EXPECT_EQ("/bin/odd?name", bytes(all[3]->GetName()));
}

// "pid user first-word" of every process: a process that lived through the
// class shows the same line before and after it.
std::set<std::string> psPairs() {
    std::set<std::string> out;
    std::istringstream in(runTool({"/bin/ps", "-eo", "pid,user:50,cmd"}).m_out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string pid, user, cmd;
        // The class cuts each command to its first 256 characters.
        if ((f >> pid >> user >> cmd) && user != "USER") out.insert(pid + " " + user + " " + cmd.substr(0, 256));
    }
    return out;
}

TEST(HWSystemToolsTest, ThisMachinesProcessesWithAMarker) {
    cmntest::TempDirT dir;
    const std::string marker = script(dir, "hw-marker-process", "exec sleep 60\n");
    const pid_t pid = fork();
    if (pid == 0) {
        execl(marker.c_str(), marker.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // The marker is running once ps shows sleep under its pid.
    for (int i = 0; i < 500; ++i) {
        const std::string cmd = runTool({"/bin/ps", "-o", "cmd=", "-p", std::to_string(pid)}).m_out;
        if (cmd.find("sleep") != std::string::npos) break;
    }
    const std::set<std::string> before = psPairs();
    HeldT<HWClass_LinuxProcess> p;
    HWInstanceArray all;
    const JexResultT r = p->GetInventory(all, u8("TQM_Process"), PropertyMap());
    const std::set<std::string> after = psPairs();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_EQ(0, r);
    std::set<std::string> seen;
    for (size_t i = 0; i < all.size(); ++i) seen.insert(prop(all[i], "User") + " " + bytes(all[i]->GetName()));
    // A process between an exec and its new command line shows ps its
    // bracketed name for a moment; such a line stands for any process.
    std::set<std::string> bracketed;
    for (const std::string& pair : seen) {
        const size_t blank = pair.find(' ');
        if (blank != std::string::npos && pair.compare(blank + 1, 1, "[") == 0) {
            bracketed.insert(pair.substr(0, blank));
        }
    }
    for (const std::string& line : before) {
        if (after.count(line) == 0) {
            continue;
        }
        const std::string pair = line.substr(line.find(' ') + 1);
        const std::string user = pair.substr(0, pair.find(' '));
        EXPECT_TRUE(seen.count(pair) == 1 || bracketed.count(user) == 1) << pair;
    }
    const struct passwd* me = getpwuid(geteuid());
    ASSERT_NE(nullptr, me);
    EXPECT_EQ(1U, seen.count(std::string(me->pw_name) + " sleep"));
}

// A sleep started as uid (65534, or this user when -1) with argv[0] name,
// running once its command line shows that name.
pid_t sleeper(const std::string& name, int uid) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0)) _exit(2);
        execl("/bin/sleep", name.c_str(), "60", static_cast<char*>(nullptr));
        _exit(127);
    }
    const testsupport::DeadlineC deadline;
    while (pid > 0 && !deadline.passed() &&
           cmntest::readFile("/proc/" + std::to_string(pid) + "/cmdline").rfind(name + '\0', 0) != 0) {
        usleep(1000);
    }
    return pid;
}

// Another user (uid 65534) runs processes with 120 KB command lines, enough
// of them that ps's whole lines would pass the tool's output cap (lowered
// here to 4 MiB from 64 MiB, which takes some 560 such processes): the class
// still reports every process, each name cut to 256 characters, and root's
// processes after them too.
TEST(HWSystemToolsTest, NoUsersLongCommandLinesBlankTheProcessList) {
    if (geteuid() != 0) GTEST_SKIP() << "playing another user (uid 65534) needs root";
    const struct passwd* nobody = getpwuid(65534);
    ASSERT_NE(nullptr, nobody);
    const std::string nobodyName = nobody->pw_name;
    const size_t cap = HWClass_Unix::OutputLimit();
    HWClass_Unix::SetOutputLimit(4 << 20);
    const std::string longName(120000, 'p');
    std::vector<pid_t> pids;
    for (int i = 0; i < 40; ++i) pids.push_back(sleeper(longName, 65534));
    pids.push_back(sleeper("hw-root-marker", -1));
    HeldT<HWClass_LinuxProcess> p;
    HWInstanceArray all;
    const JexResultT r = p->GetInventory(all, u8("TQM_Process"), PropertyMap());
    for (const pid_t pid : pids) {
        int status = 0;
        if (pid > 0) kill(pid, SIGKILL);
        if (pid > 0) (void)testsupport::waitChildUntil(pid, status, testsupport::DeadlineC());
    }
    HWClass_Unix::SetOutputLimit(cap);
    ASSERT_EQ(0, r);
    size_t theirs = 0, markers = 0, longest = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string name = bytes(all[i]->GetName());
        longest = std::max(longest, name.size());
        if (name == longName.substr(0, 256) && prop(all[i], "User") == nobodyName) ++theirs;
        if (name == "hw-root-marker" && prop(all[i], "User") == "root") ++markers;
    }
    EXPECT_EQ(40U, theirs);
    EXPECT_EQ(1U, markers);
    EXPECT_EQ(256U, longest);
}

TEST(HWSystemToolsTest, AControlCharacterInACommandStillGivesAWellFormedDocument) {
    cmntest::TempDirT dir;
    useTool(HWToolTableC::TOOL_PS, script(dir, "ps", "printf 'USER CMD\\nroot /bin/a\\001b -x\\n'\n"));
    HeldT<HWClass_LinuxProcess> p;
    HWInstanceArray all;
    EXPECT_EQ(0, p->GetInventory(all, u8("TQM_Process"), PropertyMap()));
    HWToolTableC::Reset();
    ASSERT_EQ(1U, all.size());
    TrkInventoryC* doc = new TrkInventoryC;
    doc->AddRef();
    all[0]->AddProperty(u8("Extra"), u8("x"));
    TrkTrackUnixHardwareC driver;
    EXPECT_EQ(0, driver.AddInventory(doc, all));
    const std::string path = dir.file("inv.xml");
    const FileNameC file(u8(path.c_str()));
    EXPECT_EQ(0, XmlSaveFile(&file, doc));
    EXPECT_TRUE(trktest::wellFormed(path)) << cmntest::readFile(path);
    doc->Release();
}

}  // namespace
