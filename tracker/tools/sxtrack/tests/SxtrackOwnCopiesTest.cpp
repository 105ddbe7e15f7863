// test-unit: alone (file-local names shared with other tests)
// The real sxtrack keeps, reads and removes only what is its own in the
// folders it shares: a full inventory supersedes only the waiting copies of
// its own inventory type and naming, never another user's entry (uid
// 65534's files, links, FIFOs and fake copies stay as they are), and the
// agent's own marks (a copy's refusal beside it, the FTP folders it
// learned) are read only when they are its own files: a link another user
// put at their names is never opened through (strace shows every open).
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/testsupport/servers/NginxC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace sxtowncopies {

using sxttest::SxtrackT;

bool holds(const std::string& p_Text, const std::string& p_Part) { return p_Text.find(p_Part) != std::string::npos; }

// The base configuration with the machine and user upload folders (one
// folder for both, p_Upload) in place of UploadDirectory.
std::string typeFolders(std::string p_Ini, const std::string& p_Upload) {
    const std::string line = "UploadDirectory=$(CommonAppDataFolder)/upload\n";
    const size_t at = p_Ini.find(line);
    if (at == std::string::npos) return std::string();
    return p_Ini.replace(at, line.size(),
                         "MachineUploadDirectory=" + p_Upload + "\nUserUploadDirectory=" + p_Upload +
                             "\nUserInventoryDirectory=$(CommonAppDataFolder)/userinventory\n");
}

// Uploads on, to one WebDAV location at port 0 (pointAt sets it).
std::string uploading(std::string p_Ini) {
    const size_t product = p_Ini.find("[Corvane]\n");
    const size_t off = p_Ini.find("Upload=False\n");
    if (product == std::string::npos || off == std::string::npos) return std::string();
    p_Ini.replace(off, 13, "Upload=True\n");
    return p_Ini.insert(product + 10,
                        "[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n"
                        "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\nPort=0\n"
                        "Directory=/upload\nUser=agent\nPassword=secret\nPriority=10\n[Corvane]\n");
}

void pointAt(const SxtrackT& p_Run, int p_Port) {
    const std::string text = cmntest::readFile(p_Run.ini());
    ASSERT_TRUE(cmntest::writeFile(p_Run.ini(), std::regex_replace(text, std::regex("\nPort=[0-9]*\n"),
                                                                   "\nPort=" + std::to_string(p_Port) + "\n")));
    ASSERT_EQ(0, chmod(p_Run.ini().c_str(), 0600));
}

// The names of the regular files in p_Dir (a link is not followed), but
// for the order file the upload keeps there.
std::vector<std::string> namesIn(const std::string& p_Dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(p_Dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !entry.is_symlink() && name != ".copy-order") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A user copy waits (the server was down); the machine full after it
// shares its folder: both reach the server.
TEST(SxtrackOwnCopies, EachInventoryTypeSupersedesOnlyItsOwnCopies) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    testsupport::NginxOptionsT options;
    options.user = "agent";
    options.password = "secret";
    ASSERT_TRUE(web.Start(options)) << web.Log();
    SxtrackT run(uploading(typeFolders(sxttest::baseIni(), "$(CommonAppDataFolder)/upload")));
    sxttest::installUploadLibraries(run);
    run.m_args = {"-t", "User"};
    pointAt(run, testsupport::freeLoopbackPort());
    ASSERT_EQ(7, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    const std::vector<std::string> waiting = namesIn(run.file("data/upload/Inventories"));
    ASSERT_EQ(1U, waiting.size()) << run.log();
    EXPECT_TRUE(holds(waiting[0], " for User (Full).sxi.gz")) << waiting[0];

    run.m_args.clear();
    pointAt(run, web.Port());
    sxttest::passSecondBoundary();
    EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log();
    std::vector<std::string> sent = namesIn(web.Root() + "/upload/Inventories");
    ASSERT_EQ(2U, sent.size()) << run.log();
    EXPECT_TRUE(holds(sent[0] + sent[1], waiting[0])) << sent[0] << "\n" << sent[1];
    EXPECT_TRUE(holds(sent[0] + sent[1], " for Machine (Full).sxi.gz")) << sent[0] << "\n" << sent[1];
    EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty()) << run.log();
}

// What uid 65534 puts in a folder: p_Make's answer as that user.
template <typename MakeT>
bool asNobody(MakeT p_Make) {
    return sxttest::asNobody([&]() { return p_Make() ? 0 : 1; }) == 0;
}

// The data folder of p_Run shared as p_Mode says (owned by root, group
// p_Group), and its upload folder's Inventories the same.
void shareFolders(SxtrackT& p_Run, mode_t p_Mode, gid_t p_Group) {
    ASSERT_EQ(0, chmod(p_Run.file("").c_str(), 0755));
    for (const char* folder : {"data", "data/upload", "data/upload/Inventories"}) {
        const std::string path = p_Run.file(folder);
        ASSERT_EQ(0, mkdir(path.c_str(), 0700));
        ASSERT_EQ(0, chown(path.c_str(), 0, p_Group));
        ASSERT_EQ(0, chmod(path.c_str(), p_Mode));
    }
}

// The status of what stands at p_Path, not followed.
struct stat statusOf(const std::string& p_Path) {
    struct stat st = {};
    (void)lstat(p_Path.c_str(), &st);
    return st;
}

// A full run in a sticky machine upload folder open to everyone (no
// UploadDirectory): another user's file, link, FIFO and fake copies there,
// and a mark of theirs beside the run's own copy, all stay as they are;
// the run's superseded copy goes.
TEST(SxtrackOwnCopies, AFullRemovesOnlyTheRunsOwnCopies) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    SxtrackT run(typeFolders(sxttest::baseIni(), "$(CommonAppDataFolder)/upload"));
    shareFolders(run, 01777, 0);
    ASSERT_EQ(0, run.run()) << run.log();
    const std::string folder = run.file("data/upload/Inventories/");
    const std::vector<std::string> first = namesIn(folder);
    ASSERT_EQ(1U, first.size()) << run.log();
    const std::string own = first[0];
    const std::string secret = run.file("secret");
    ASSERT_TRUE(cmntest::writeFile(secret, "root's only"));
    ASSERT_EQ(0, chmod(secret.c_str(), 0600));
    // Names of the run's naming, as another run's copies would have them.
    const auto named = [&](const char* p_Generation) {
        return folder + std::regex_replace(own, std::regex("\\(Full\\)"), std::string("(") + p_Generation + ")");
    };
    const struct {
        std::string m_Path;
        mode_t m_Kind;
    } planted[] = {
        {folder + "notes.txt", S_IFREG}, {folder + "link", S_IFLNK},        {folder + "fifo", S_IFIFO},
        {named("7"), S_IFREG},           {named("8"), S_IFLNK},             {named("9"), S_IFIFO},
        {folder + own + ".refused", S_IFREG},
    };
    for (const auto& p : planted) {
        ASSERT_TRUE(asNobody([&]() {
            if (p.m_Kind == S_IFLNK) return symlink(secret.c_str(), p.m_Path.c_str()) == 0;
            if (p.m_Kind == S_IFIFO) return mkfifo(p.m_Path.c_str(), 0644) == 0;
            return cmntest::writeFile(p.m_Path, "a canary");
        })) << p.m_Path;
    }
    sxttest::passSecondBoundary();
    EXPECT_EQ(0, run.run()) << run.log();
    for (const auto& p : planted) {
        const struct stat st = statusOf(p.m_Path);
        EXPECT_EQ(p.m_Kind, st.st_mode & S_IFMT) << p.m_Path;
        EXPECT_EQ(sxttest::c_Nobody, st.st_uid) << p.m_Path;
        if (p.m_Kind == S_IFREG) {
            EXPECT_EQ("a canary", cmntest::readFile(p.m_Path)) << p.m_Path;
        }
    }
    EXPECT_EQ("root's only", cmntest::readFile(secret));
    EXPECT_EQ(0U, statusOf(folder + own).st_nlink) << "the superseded copy stays";
    const std::vector<std::string> now = namesIn(folder);
    EXPECT_EQ(1U + 3U, now.size()) << "the run's one copy and the canaries' files";
    // The order file stays the run's own, and forgets the superseded copy.
    const std::string order = cmntest::readFile(folder + ".copy-order");
    EXPECT_FALSE(holds(order, own)) << order;
    for (const std::string& name : now) {
        if (statusOf(folder + name).st_uid == 0) EXPECT_TRUE(holds(order, "\t" + name + "\n")) << order;
    }
    EXPECT_FALSE(holds(run.log(), ".copy-order")) << run.log();
}

// The opens that strace saw, one a line.
std::vector<std::string> opensIn(const std::string& p_Trace) {
    std::vector<std::string> opens;
    std::istringstream lines(cmntest::readFile(p_Trace));
    for (std::string line; std::getline(lines, line);) {
        if (holds(line, "open(") || holds(line, "openat(") || holds(line, "openat2(") || holds(line, "creat(")) {
            opens.push_back(line);
        }
    }
    return opens;
}

// Runs p_Run under strace (its opens into p_Trace); false when there is
// no strace.
bool traced(SxtrackT& p_Run, const std::string& p_Trace) {
    const char* strace = "/usr/bin/strace";
    if (access(strace, X_OK) != 0) return false;
    p_Run.m_program = {strace, "-f", "-qq", "-e", "trace=open,openat,openat2,creat", "-o", p_Trace,
                       SXTRACK_PROGRAM};
    // A leak check cannot run under a tracer (a sanitizer build's).
    p_Run.set("ASAN_OPTIONS", "detect_leaks=0");
    return true;
}

// The folders of the cases: sticky and open to all, as the kernel's
// protected_symlinks protects them; sticky and open to a group that uid
// 65534 is in (1775), which the kernel never protects.
struct SharedT {
    const char* m_What;
    mode_t m_Mode;
    gid_t m_Group;
};
const SharedT c_shared[] = {
    {"a sticky folder open to all", 01777, 0},
    {"a sticky group folder", 01775, sxttest::c_Nobody},
};

// The open lines that name p_Name: each without following a link; none
// names p_Secret.
void expectNoOpenThrough(const std::string& p_Trace, const std::string& p_Name, const std::string& p_Secret) {
    size_t seen = 0;
    for (const std::string& line : opensIn(p_Trace)) {
        EXPECT_FALSE(holds(line, p_Secret)) << line;
        if (!holds(line, p_Name + "\"")) continue;
        ++seen;
        EXPECT_TRUE(holds(line, "O_NOFOLLOW")) << line;
    }
    EXPECT_LT(0U, seen) << "no open of " << p_Name << " in " << p_Trace;
}

// A file at p_Secret that only root may read, holding p_Text, and uid
// 65534's link to it at p_Link.
bool linkToSecret(const std::string& p_Secret, const std::string& p_Text, const std::string& p_Link) {
    return cmntest::writeFile(p_Secret, p_Text) && chmod(p_Secret.c_str(), 0600) == 0 &&
           asNobody([&]() { return symlink(p_Secret.c_str(), p_Link.c_str()) == 0; });
}

std::string nobodyWords() {
    const struct passwd* pw = getpwuid(sxttest::c_Nobody);
    return pw != nullptr ? "user '" + std::string(pw->pw_name) + "' (uid 65534)" : "uid 65534";
}

// Another user's link at the refusal mark's name of a waiting copy: the
// next run reads nothing through it, says so, and makes its delta.
TEST(SxtrackOwnCopies, ALinkAtACopysRefusalMarkIsNeverOpenedThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    for (const SharedT& shared : c_shared) {
        SCOPED_TRACE(shared.m_What);
        SxtrackT run(sxttest::baseIni("", "Difference=True\n"));
        shareFolders(run, shared.m_Mode, shared.m_Group);
        ASSERT_EQ(0, run.run()) << run.log();
        const std::vector<std::string> copies = sxttest::filesIn(run.file("data/upload/Inventories"));
        ASSERT_EQ(1U, copies.size()) << run.log();
        const std::string mark = copies[0] + ".refused";
        const std::string secret = run.file("secret");
        ASSERT_TRUE(linkToSecret(secret, "root's only: the server refused it", mark));

        const std::string trace = run.file("opens.txt");
        if (!traced(run, trace)) GTEST_SKIP() << "no strace";
        sxttest::passSecondBoundary();
        const size_t before = run.log().size();
        EXPECT_EQ(0, run.run()) << run.log();
        const std::string log = run.log().substr(before);
        EXPECT_TRUE(holds(log, "WARNING: '" + mark +
                                   "' is not read as the mark of a copy a server refused: it is a symbolic link of " +
                                   nobodyWords() + ", not a file of this agent's; it is left where it is"))
            << log;
        EXPECT_TRUE(holds(log, "Generating an inventory delta")) << log;
        EXPECT_FALSE(holds(log, "root's only")) << log;
        EXPECT_TRUE(S_ISLNK(statusOf(mark).st_mode));
        expectNoOpenThrough(trace, mark.substr(mark.rfind('/') + 1), secret);
    }
}

// Another user's link at the name of the list of FTP folders in the data
// folder: the upload reads nothing through it and says so.
TEST(SxtrackOwnCopies, ALinkAtTheFtpFolderListIsNeverOpenedThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    for (const SharedT& shared : c_shared) {
        SCOPED_TRACE(shared.m_What);
        SxtrackT run(uploading(sxttest::baseIni()));
        sxttest::installUploadLibraries(run);
        shareFolders(run, shared.m_Mode, shared.m_Group);
        pointAt(run, testsupport::freeLoopbackPort());
        const std::string list = run.file("data/ftp-final-name-folders");
        const std::string secret = run.file("secret");
        ASSERT_TRUE(linkToSecret(secret, "ftp://root-only/folder\n", list));
        const std::string trace = run.file("opens.txt");
        if (!traced(run, trace)) GTEST_SKIP() << "no strace";
        EXPECT_EQ(7, run.run()) << run.log();
        EXPECT_TRUE(holds(run.log(), "WARNING: The list of FTP folders that take copies only under their final names, '" +
                                         list + "', is not read: it is a symbolic link of " + nobodyWords() +
                                         ", not a file of this agent's; it is left where it is"))
            << run.log();
        EXPECT_TRUE(S_ISLNK(statusOf(list).st_mode));
        EXPECT_EQ("ftp://root-only/folder\n", cmntest::readFile(secret));
        expectNoOpenThrough(trace, "ftp-final-name-folders", secret);
    }
}

}  // namespace sxtowncopies
