// The scan on the layouts administrators run, each made from loop files in
// a private mount namespace of the run's own: an overlay whose layers lie
// on other file systems (a live or "overlayroot" system, a container), a
// btrfs subvolume inside a scanned folder, and a container's minimal /dev
// in front of a folder on a real block device. Every file the kernel lists
// is in the inventory with its size and digest.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace {

using sxttest::SxtrackT;
using sxttest::contentOf;

// The exit status of a script that could not make its layout here.
constexpr int c_NoLayout = 77;

// The files of each layout: where the script puts them below the tree,
// and their bytes (kept in the test's folder too, for md5sum).
struct FileT {
    const char* m_Path;
    const char* m_Bytes;
};

const FileT c_LowerFiles[] = {{"lower.dat", "lower layer\n"}, {"sub/deep.dat", "lower layer, below\n"}};
const FileT c_UpperFiles[] = {{"upper.dat", "upper layer, a tmpfs\n"}, {"sub/new.dat", "upper, below\n"}};
const FileT c_BtrfsFiles[] = {{"top.dat", "the top volume\n"},
                              {"vol/in-subvolume.dat", "a subvolume\n"},
                              {"vol/nested/in-nested.dat", "a subvolume in a subvolume\n"}};

// A shell line writing files below "$0/DIR".
std::string writeFiles(const std::string& p_Dir, const std::vector<FileT>& p_Files) {
    std::string script;
    for (const FileT& f : p_Files) {
        script += "mkdir -p \"$(dirname \"$0/" + p_Dir + "/" + f.m_Path + "\")\"; printf '%s' '" + f.m_Bytes +
                  "' > \"$0/" + p_Dir + "/" + f.m_Path + "\"; ";
    }
    return script;
}

// The layout step: a failure ends the script with c_NoLayout and why.
std::string step(const std::string& p_Command) {
    return p_Command + " || { echo \"no layout here: " + p_Command.substr(0, p_Command.find(' ')) +
           " failed\" >&2; exit " + std::to_string(c_NoLayout) + "; }; ";
}

// A tmpfs upper layer over lower, the overlay mounted at tree.
std::string overlay() {
    return step("mount -t tmpfs -o mode=0755 none \"$0/top\"") + "mkdir \"$0/top/u\" \"$0/top/w\"; " +
           writeFiles("top/u", {std::begin(c_UpperFiles), std::end(c_UpperFiles)}) +
           step("mount -t overlay overlay -o lowerdir=\"$0/lower\",upperdir=\"$0/top/u\",workdir=\"$0/top/w\" "
                "\"$0/tree\"");
}

const std::string c_Prepare = "mkdir \"$0/lower\" \"$0/top\" \"$0/tree\"; ";

// A loop file of a file system with the lower files, mounted at lower.
std::string lowerOn(const std::string& p_Make, const std::string& p_Type) {
    return writeFiles("src", {std::begin(c_LowerFiles), std::end(c_LowerFiles)}) + step(p_Make) +
           (p_Type == "xfs" ? step("mount -o loop \"$0/fs.img\" \"$0/lower\"") + "cp -a \"$0/src/.\" \"$0/lower/\"; " +
                                  "mount -o remount,ro \"$0/lower\"; "
                            : std::string()) +
           (p_Type == "squashfs" ? step("mount -o loop -t squashfs \"$0/fs.img\" \"$0/lower\"") : std::string());
}

std::string btrfsTree() {
    return step("truncate -s 160M \"$0/fs.img\"") + step("mkfs.btrfs -q \"$0/fs.img\"") +
           step("mount -o loop \"$0/fs.img\" \"$0/tree\"") + step("btrfs -q subvolume create \"$0/tree/vol\"") +
           step("btrfs -q subvolume create \"$0/tree/vol/nested\"") +
           writeFiles("tree", {std::begin(c_BtrfsFiles), std::end(c_BtrfsFiles)});
}

// A container's /dev: a tmpfs with the few nodes Docker, podman, nspawn
// and LXC give, none of them a disk.
const char c_MinimalDev[] =
    "mount -t tmpfs -o mode=0755 none /dev; mknod -m 666 /dev/null c 1 3; mknod -m 666 /dev/zero c 1 5; "
    "mknod -m 666 /dev/random c 1 8; mknod -m 666 /dev/urandom c 1 9; mknod -m 666 /dev/tty c 5 0; "
    "mknod -m 666 /dev/full c 1 7; ";

std::string xfsTree() {
    return writeFiles("src", {std::begin(c_LowerFiles), std::end(c_LowerFiles)}) +
           step("truncate -s 300M \"$0/fs.img\"") + step("mkfs.xfs -q \"$0/fs.img\"") +
           step("mount -o loop \"$0/fs.img\" \"$0/tree\"") + "cp -a \"$0/src/.\" \"$0/tree/\"; " + c_MinimalDev;
}

struct LayoutT {
    const char* m_What;
    std::vector<std::string> m_Programs;  // what the layout needs
    const char* m_Package;                // and the package that brings them
    std::string m_Script;
    std::string m_Settings;
    std::vector<FileT> m_Files;
};

std::vector<LayoutT> layouts() {
    std::vector<FileT> overlayFiles(std::begin(c_LowerFiles), std::end(c_LowerFiles));
    overlayFiles.insert(overlayFiles.end(), std::begin(c_UpperFiles), std::end(c_UpperFiles));
    return {
        {"an overlay of xfs under a tmpfs", {"mkfs.xfs"}, "xfsprogs",
         c_Prepare + lowerOn("truncate -s 300M \"$0/fs.img\" && mkfs.xfs -q \"$0/fs.img\"", "xfs") +
             overlay(),
         "IncludeFileSystemType=overlay\n", overlayFiles},
        {"an overlay of squashfs under a tmpfs", {"mksquashfs"}, "squashfs-tools",
         c_Prepare + lowerOn("mksquashfs \"$0/src\" \"$0/fs.img\" -quiet -noappend", "squashfs") +
             overlay(),
         "IncludeFileSystemType=overlay\n", overlayFiles},
        {"btrfs with a subvolume in a subvolume", {"mkfs.btrfs", "btrfs"}, "btrfs-progs",
         c_Prepare + btrfsTree(), "", {std::begin(c_BtrfsFiles), std::end(c_BtrfsFiles)}},
        {"xfs on a loop device behind a container's minimal /dev", {"mkfs.xfs"}, "xfsprogs",
         c_Prepare + xfsTree(), "", {std::begin(c_LowerFiles), std::end(c_LowerFiles)}},
    };
}

// The programs of p_Tools ({"mkfs.xfs"}, "xfsprogs") that are not there.
std::string missingTools(const std::vector<std::string>& p_Programs) {
    std::string missing;
    for (const std::string& program : p_Programs) {
        if (access(("/usr/sbin/" + program).c_str(), X_OK) != 0 && access(("/usr/bin/" + program).c_str(), X_OK) != 0) {
            missing += (missing.empty() ? "" : ", ") + program;
        }
    }
    return missing;
}

TEST(SxtrackFileSystems, EveryFileTheKernelListsIsInTheInventory) {
    if (geteuid() != 0) GTEST_SKIP() << "loop mounts in a mount namespace of the test's own need root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    if (access("/dev/loop-control", F_OK) != 0) GTEST_SKIP() << "this machine has no loop devices (/dev/loop-control)";
    for (const LayoutT& layout : layouts()) {
        SCOPED_TRACE(layout.m_What);
        const std::string missing = missingTools(layout.m_Programs);
        if (!missing.empty()) {
            ADD_FAILURE() << "not installed: " << missing << " (" << layout.m_Package
                          << "; scripts/bootstrap test installs it)";
            continue;
        }
        cmntest::TempDirT folder;
        const std::string tree = folder.file("tree");
        SxtrackT run(sxttest::baseIni("", "IncludeDirectory=" + tree +
                                              "\nIncludeExtension=dat\nGenerateMD5=True\nPackageDatabaseTypes=IA\n" +
                                              layout.m_Settings));
        run.m_program = {"/usr/bin/unshare", "--mount", "/bin/sh", "-c", layout.m_Script + "exec \"$@\"",
                         folder.path(), SXTRACK_PROGRAM};
        const int status = run.run();
        const std::string out = cmntest::readFile(run.file("out.txt"));
        if (status == c_NoLayout) {
            std::cout << "[  SKIPPED ] " << layout.m_What << ": " << out;
            continue;
        }
        EXPECT_EQ(0, status) << out << run.log();
        EXPECT_EQ(std::string::npos, out.find("WARNING")) << out;
        const std::string inventory = sxttest::keptInventory(run).m_text;
        for (const FileT& f : layout.m_Files) {
            const std::string path = tree + "/" + f.m_Path;
            ASSERT_TRUE(cmntest::writeFile(folder.file("expected"), f.m_Bytes));
            const std::string md5 = testsupport::runTool({"md5sum", folder.file("expected")}).m_out.substr(0, 32);
            const std::string content = contentOf(inventory, path);
            EXPECT_NE(std::string::npos,
                      content.find("MD5=\"" + md5 + "\" Size=\"" + std::to_string(std::string(f.m_Bytes).size()) + "\""))
                << path << ": " << content << "\n" << run.log();
        }
    }
}

}  // namespace
