// A copy the server took whose removal then fails is sent all the same:
// the real sxtrack against nginx's WebDAV, the run's copy made immutable, or
// its upload folder remounted read-only, the moment it takes its final name
// (the preloaded rename hook, in the run's own mount namespace). The run
// ends 0 and says the failed removal with the system's reason and what the
// next upload does: where a mark beside the copy could be written, that
// upload removes the copy without sending it again; where not (the folder
// read-only), it sends the copy again under its name, as the words say.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "common/testsupport/servers/NginxC.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"
#include "tracker/tools/sxtrack/tests/SxtrackServerView.h"

namespace sxtkept {

using sxttest::holds;
using sxttest::SxtrackT;

// Bind-mounts the folder $0 on itself and runs the program that follows,
// the hook $SXTEST_HOOK preloaded into it only.
const char c_launcher[] = "mount --bind \"$0\" \"$0\" || exit 90; LD_PRELOAD=\"$SXTEST_HOOK\" exec \"$@\"";

// One WebDAV location without a login, deltas of the folder p_Tree.
std::string configuration(const std::string& p_Tree) {
    std::string ini = sxttest::baseIni(
        "[Corvane\\Common]\nNetworkSense=False\nMaxUploadDelay=0\n"
        "[Corvane\\Common\\UploadSettings\\Main]\nProtocol=http\nHost=127.0.0.1\nPort=0\nDirectory=/upload\n"
        "Priority=10\n",
        "Difference=True\nIncludeDirectory=" + p_Tree + "\nIncludeExtension=dat\n" + sxttest::fileSystemLine(p_Tree));
    const size_t off = ini.find("Upload=False\n");
    return off == std::string::npos ? "" : ini.replace(off, 13, "Upload=True\n");
}

// How many PUTs of the name p_End (the last part of the path) the server
// answered 2xx.
int putsOf(const testsupport::NginxC& p_Web, const std::string& p_End) {
    int puts = 0;
    const std::regex put(" PUT .*/" + std::regex_replace(p_End, std::regex("[.()\\[\\]+*?^$|{}\\\\]"), "\\$&") +
                         " 2[0-9][0-9] ");
    for (const std::string& line : p_Web.AccessLog()) puts += std::regex_search(sxttest::percentDecoded(line), put);
    return puts;
}

// The copies in p_Folder, marks and order file left out.
std::vector<std::string> copiesIn(const std::string& p_Folder) {
    std::vector<std::string> copies;
    for (const std::string& file : sxttest::filesIn(p_Folder)) {
        if (file.size() > 7 && file.compare(file.size() - 7, 7, ".sxi.gz") == 0) copies.push_back(file);
    }
    return copies;
}

bool setImmutable(const std::string& p_Path, bool p_On) {
    const int fd = open(p_Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = p_On ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) close(fd);
    return done;
}

// Why this machine cannot play the cases; empty when it can.
std::string problem(const std::string& p_Probe) {
    if (geteuid() != 0) return "an immutable file and a read-only remount need root";
    const std::string ns = testsupport::mountNamespaceProblem();
    if (!ns.empty()) return ns;
    if (!cmntest::writeFile(p_Probe, "probe") || !setImmutable(p_Probe, true)) {
        return "this file system takes no immutable flag";
    }
    (void)setImmutable(p_Probe, false);
    return std::string();
}

struct KeptCaseT {
    const char* m_What;
    const char* m_Action;   // what the hook does at the copy's final rename
    const char* m_Reason;   // the removal's failure, in the system's words
    bool m_Marked;          // a mark could be written beside the copy
};

const KeptCaseT c_cases[] = {
    {"an immutable copy", "immutable", "Operation not permitted", true},
    {"a read-only upload folder", "readonly", "Read-only file system", false},
};

TEST(SxtrackSentCopyKept, ACopyTheServerTookIsSentThoughItStays) {
    DAEMON_REQUIRED("nginx");
    for (const KeptCaseT& c : c_cases) {
        SCOPED_TRACE(c.m_What);
        SxtrackT run;
        const std::string why = problem(run.file("probe"));
        if (!why.empty()) GTEST_SKIP() << why;
        ASSERT_EQ(0, mkdir(run.file("tree").c_str(), 0700));
        ASSERT_TRUE(cmntest::writeFile(run.file("tree/p1.dat"), "p1"));
        ASSERT_TRUE(cmntest::writeFile(run.ini(), configuration(run.file("tree"))));
        sxttest::installUploadLibraries(run);
        testsupport::NginxC web;
        ASSERT_TRUE(web.Start(testsupport::NginxOptionsT())) << web.Log();
        sxttest::pointAt(run, web.Port());
        // The full goes and makes the upload folder.
        ASSERT_EQ(0, run.run()) << run.log();
        const std::string folder = run.file("data/upload/Inventories");

        sxttest::passSecondBoundary();
        ASSERT_TRUE(cmntest::writeFile(run.file("tree/p2.dat"), "p2"));
        sxttest::setRenameHook(run, {"copy named", "data/upload/Inventories", 0, "", true, 0, ".sxi.gz"}, c.m_Action);
        run.set("SXTEST_HOOK", SXTRACK_KILL_HOOK);
        run.m_program = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", c_launcher,
                         folder, SXTRACK_PROGRAM};
        const size_t logged = run.log().size();
        EXPECT_EQ(0, run.run()) << cmntest::readFile(run.file("out.txt")) << run.log().substr(logged);
        sxttest::unsetRenameHook(run);
        run.m_program = {SXTRACK_PROGRAM};
        const std::string out = cmntest::readFile(run.file("out.txt"));
        const std::string log = run.log().substr(logged);
        const std::vector<std::string> kept = copiesIn(folder);
        ASSERT_EQ(1u, kept.size()) << log;
        const std::string name = kept[0].substr(kept[0].rfind('/') + 1);
        EXPECT_EQ(1, putsOf(web, name)) << log;
        EXPECT_FALSE(holds(out + log, "was not sent")) << out << log;
        const std::string said = "reached the server, but it cannot be removed from the upload folder: " +
                                 std::string(c.m_Reason);
        EXPECT_TRUE(holds(log, "WARNING: File '" + name + "' " + said)) << log;
        EXPECT_TRUE(holds(out, "WARNING: File '" + name + "' " + said)) << out;
        const std::string next = c.m_Marked ? "the next upload removes it without sending it again"
                                            : "so the next upload sends it again under its name";
        EXPECT_TRUE(holds(out, next)) << out;
        EXPECT_EQ(c.m_Marked, std::filesystem::exists(kept[0] + ".sent")) << log;

        // The folder writable again: the next run sends the copy again only
        // where no mark said it had gone.
        (void)setImmutable(kept[0], false);
        sxttest::passSecondBoundary();
        ASSERT_TRUE(cmntest::writeFile(run.file("tree/p3.dat"), "p3"));
        const size_t again = run.log().size();
        EXPECT_EQ(0, run.run()) << run.log().substr(again);
        EXPECT_EQ(c.m_Marked ? 1 : 2, putsOf(web, name)) << run.log().substr(again);
        EXPECT_EQ(c.m_Marked, holds(run.log().substr(again), "File '" + name +
                                                             "' reached the server in an earlier upload: it is "
                                                             "removed without being sent again"))
            << run.log().substr(again);
        EXPECT_TRUE(sxttest::filesIn(folder).empty()) << ::testing::PrintToString(sxttest::filesIn(folder));
        EXPECT_EQ(3u, copiesIn(web.Root() + "/upload/Inventories").size());
    }
}

}  // namespace sxtkept
