// The scan takes the mounted file systems from /etc/mtab, or from the
// kernel's own table where /etc/mtab is missing (a chroot, a minimal
// container), and a directory asked for that lies where nothing is scanned
// is said in a WARNING, in the log and on the terminal: a scan never
// inventories nothing in silence. The real sxtrack, in a private mount
// namespace of its own where the machine's tables are changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;

const char c_NotScanned[] = "WARNING: The directory '";

// A run that scans tree for its one file, with extra settings.
std::string scanIni(const std::string& p_Tree, const std::string& p_Settings) {
    return sxttest::baseIni("", "IncludeDirectory=" + p_Tree + "\nIncludeExtension=dat\nPackageDatabaseTypes=IA\n" +
                                    p_Settings);
}

bool scanned(const SxtrackT& p_Run, const std::string& p_File) {
    const sxttest::KeptInventoryT kept = sxttest::keptInventory(p_Run);
    return kept.m_text.find("<Instance Path=\"" + p_File + "\"") != std::string::npos;
}

std::string findmnt(const std::string& p_Column, const std::string& p_Path) {
    std::string out = testsupport::runTool({"findmnt", "-n", "-o", p_Column, "--target", p_Path}).m_out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// The WARNING for tree with why, in the log and on the terminal.
void expectNotScanned(const SxtrackT& p_Run, const std::string& p_Tree, const std::string& p_Why) {
    const std::string line = std::string(c_NotScanned) + p_Tree +
                             "' is not scanned, none of its files are in the inventory: " + p_Why;
    EXPECT_NE(std::string::npos, p_Run.log().find(line)) << line << "\n" << p_Run.log();
    EXPECT_NE(std::string::npos, cmntest::readFile(p_Run.file("out.txt")).find(line + "\n"))
        << line << "\n" << cmntest::readFile(p_Run.file("out.txt"));
}

// A type that both include and exclude rules name is not scanned; the
// directory is named with the file system it lies on.
TEST(SxtrackMountList, ADirectoryOnAnExcludedTypeIsSaid) {
    cmntest::TempDirT tree;
    ASSERT_TRUE(cmntest::writeFile(tree.file("tool.dat"), "the tool's bytes\n"));
    const std::string type = findmnt("FSTYPE", tree.path());
    const std::string target = findmnt("TARGET", tree.path());
    ASSERT_FALSE(type.empty() || target.empty());
    SxtrackT run(scanIni(tree.path(), "IncludeFileSystemType=" + type + "\nExcludeFileSystemType=" + type + "\n"));
    EXPECT_EQ(0, run.run()) << run.log();
    EXPECT_FALSE(scanned(run, tree.file("tool.dat")));
    expectNotScanned(run, tree.path(),
                     "it lies on the file system mounted at '" + target + "' of type '" + type +
                         "', which is not scanned: ExcludeFileSystemType names its type");
}

// In a namespace of the run's own: the command that runs sxtrack after
// p_Script (sh, with $0 the test's folder).
std::vector<std::string> inOwnMounts(const std::string& p_Folder, const std::string& p_Script) {
    return {"/usr/bin/unshare", "--mount", "/bin/sh", "-c", "set -e; " + p_Script + "; exec \"$@\"", p_Folder,
            SXTRACK_PROGRAM};
}

// The machine's /etc without mtab: a copy bound over /etc.
const char c_WithoutMtab[] =
    "mkdir \"$0/etc\"; mount -t tmpfs -o mode=0755 none \"$0/etc\"; cp -a /etc/. \"$0/etc/\"; "
    "rm -f \"$0/etc/mtab\"; mount --bind \"$0/etc\" /etc";

// A file system of a type the scan leaves out by default (tmpfs is on no
// block device) and, without /etc/mtab, the kernel's table: the first is
// said with the setting that would include it, the second scanned.
TEST(SxtrackMountList, WithoutEtcMtabTheKernelsTableServes) {
    if (geteuid() != 0) GTEST_SKIP() << "a mount namespace of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    const struct {
        const char* m_What;
        const char* m_Script;  // after the tree's own tmpfs
        bool m_Included;       // IncludeFileSystemType=tmpfs
    } cases[] = {
        {"tmpfs left out", "true", false},
        {"tmpfs left out, no /etc/mtab", c_WithoutMtab, false},
        {"tmpfs included, no /etc/mtab", c_WithoutMtab, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_What);
        cmntest::TempDirT folder;
        const std::string tree = folder.file("tree");
        SxtrackT run(scanIni(tree, c.m_Included ? "IncludeFileSystemType=tmpfs\n" : ""));
        run.m_program = inOwnMounts(folder.path(), "mkdir \"$0/tree\"; mount -t tmpfs -o mode=0755 none \"$0/tree\"; "
                                                   "echo bytes > \"$0/tree/tool.dat\"; " +
                                                       std::string(c.m_Script));
        EXPECT_EQ(0, run.run()) << run.log() << cmntest::readFile(run.file("out.txt"));
        EXPECT_EQ(c.m_Included, scanned(run, tree + "/tool.dat")) << run.log();
        if (c.m_Included) {
            EXPECT_EQ(std::string::npos, run.log().find(c_NotScanned)) << run.log();
        } else {
            expectNotScanned(run, tree,
                             "it lies on the file system mounted at '" + tree +
                                 "' of type 'tmpfs', which is not scanned: not on a local block device "
                                 "(IncludeFileSystemType=tmpfs includes it)");
        }
    }
}

// Neither /etc/mtab nor the kernel's table: no file system is known, which
// the run says once, and each directory asked for with it.
TEST(SxtrackMountList, NoListAtAllIsSaid) {
    if (geteuid() != 0) GTEST_SKIP() << "a mount namespace of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    cmntest::TempDirT tree;
    ASSERT_TRUE(cmntest::writeFile(tree.file("tool.dat"), "the tool's bytes\n"));
    SxtrackT run(scanIni(tree.path(), sxttest::fileSystemLine(tree.path())));
    // The kernel's tables of the run (the shell's process, which becomes
    // sxtrack) are a socket, which no one can open; the rest of /proc stays
    // for what the run and a sanitizer build read there.
    run.m_program = inOwnMounts(run.file(""), std::string(c_WithoutMtab) +
                                                  "; python3 -c 'import socket, sys; "
                                                  "socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \"$0/socket\"; "
                                                  "mount --bind \"$0/socket\" /proc/$$/mounts; "
                                                  "mount --bind \"$0/socket\" /proc/$$/mountinfo");
    EXPECT_EQ(0, run.run()) << run.log() << cmntest::readFile(run.file("out.txt"));
    EXPECT_FALSE(scanned(run, tree.file("tool.dat")));
    const std::string line =
        "WARNING: The list of mounted file systems could not be read, no directory is scanned: "
        "/proc/self/mountinfo: No such device or address; /etc/mtab: No such file or directory; "
        "/proc/self/mounts: No such device or address";
    EXPECT_NE(std::string::npos, run.log().find(line)) << run.log();
    EXPECT_NE(std::string::npos, cmntest::readFile(run.file("out.txt")).find(line + "\n"))
        << cmntest::readFile(run.file("out.txt"));
    expectNotScanned(run, tree.path(), "no mounted file system is known");
}

}  // namespace
