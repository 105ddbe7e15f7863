// The files an upload takes from a folder others may write (a group's
// upload folder): only regular files of root's or the running user's with
// one link are sent, read through the descriptor that was judged; links,
// other users' files, second names and FIFOs stay where they are and are
// named in the log.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/testsupport/servers/DaemonC.h"
#include "common/testsupport/servers/NginxC.h"
#include "common/testsupport/servers/VsftpdC.h"
#include "uploader/upllib/UplCopyOrder.h"
#include "uploader/upllib/UplNetwork.h"
#include "uploader/upllib/UplWaitingFileC.h"
#include "uploader/upllib/tests/engine/EngineFixture.h"

namespace {

using namespace upltest;

const uid_t c_member = 65534;

// Runs p_Body as uid and gid 65534, the member of the folder's group; the
// body's result (0 for success) or -1.
template <typename BodyT>
int asMember(BodyT p_Body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(c_member) != 0 || setuid(c_member) != 0) _exit(90);
        _exit(p_Body());
    }
    int status = 0;
    if (pid < 0 || !testsupport::waitChildUntil(pid, status, testsupport::DeadlineC())) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WaitingFileTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "the member's files need root to be made";
        // The member may reach the folder and write in it, as its group may.
        ASSERT_EQ(0, chmod(m_dir.path().c_str(), 0755));
        ASSERT_EQ(0, chmod(file("up").c_str(), 0755));
        ASSERT_EQ(0, chown(folder().c_str(), 0, c_member));
        ASSERT_EQ(0, chmod(folder().c_str(), 02770));
        // Root's own file outside the folder, for nobody else to read.
        write("secret", "root only");
        ASSERT_EQ(0, chmod(file("secret").c_str(), 0600));
    }
    std::string folder() const { return file("up/Inventories"); }
    std::string waiting(const std::string& p_Name) const { return folder() + "/" + p_Name; }
    // Records the waiting copies p_Names as made in that order, their time
    // stamps running the other way.
    void made(const std::vector<std::string>& p_Names) {
        const int fd = ::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (size_t i = 0; i < p_Names.size(); ++i) {
            EXPECT_TRUE(UplRecordCopy(fd, p_Names[i], UplCopyKindE::c_Delta, "")) << p_Names[i];
            const time_t when = static_cast<time_t>(9000 - i);
            const struct timespec times[2] = {{when, 0}, {when, 0}};
            (void)utimensat(AT_FDCWD, waiting(p_Names[i]).c_str(), times, AT_SYMLINK_NOFOLLOW);
        }
        ::close(fd);
    }
};

// What a member of the folder's group leaves beside the run's own copy.
TEST_F(WaitingFileTest, OnlyTheRunsOwnFilesAreSent) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    write("up/Inventories/own.sxi", "the run's copy");
    const std::string secret = file("secret");
    const std::string linked = waiting("link.sxi");
    const std::string forged = waiting("forged.sxi");
    const std::string fifo = waiting("fifo.sxi");
    ASSERT_EQ(0, asMember([&] {
        return symlink(secret.c_str(), linked.c_str()) == 0 && mkfifo(fifo.c_str(), 0600) == 0 &&
                       cmntest::writeFile(forged, "forged inventory")
                   ? 0
                   : 1;
    }));

    set("SourceFile", waiting("*.sxi"));
    set("SourceRemove", "true");
    set("UploadLocation", web.Url("/up/"));
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_EQ("the run's copy", cmntest::readFile(web.Root() + "/up/own.sxi"));
    EXPECT_FALSE(exists("up/Inventories/own.sxi")) << "sent and removed";
    const std::string text = log();
    const struct {
        const char* m_name;
        std::string m_reason;
    } refused[] = {
        {"link.sxi", "it is a symbolic link"},
        {"forged.sxi", "it belongs to another user (uid 65534)"},
        {"fifo.sxi", "it is not a regular file"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.m_name);
        struct stat st;
        EXPECT_NE(0, lstat((web.Root() + "/up/" + r.m_name).c_str(), &st)) << "not on the server";
        EXPECT_EQ(0, lstat(waiting(r.m_name).c_str(), &st)) << "left where it is";
        EXPECT_EQ(1u, count(text, "File '" + std::string(r.m_name) + "' is not sent and stays where it is: " +
                                      r.m_reason))
            << text;
    }
    EXPECT_EQ("root only", cmntest::readFile(secret));
    EXPECT_EQ(1u, count(text, "Uploading file '")) << text;
}

// A copy of the run's own that has a second name (a backup's hard link, or
// another user's where the kernel does not protect hard links) cannot be
// sent: the upload sends what is older, keeps what was made after it (a
// delta of it, maybe) and fails, naming it. Another user's file only stays
// where it is.
TEST_F(WaitingFileTest, AnOwnCopyThatCannotBeSentFailsTheUpload) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    const std::string forged = waiting("forged.sxi");
    ASSERT_EQ(0, asMember([&] { return cmntest::writeFile(forged, "forged") ? 0 : 1; }));
    write("up/Inventories/older.sxi", "older copy");
    write("up/Inventories/linked.sxi", "the linked copy");
    write("up/Inventories/newer.sxi", "newer copy");
    ASSERT_EQ(0, link(waiting("linked.sxi").c_str(), file("backup").c_str()));
    made({"older.sxi", "linked.sxi", "newer.sxi"});
    set("SourceFile", waiting("*.sxi"));
    set("SourceRemove", "true");
    set("UploadLocation", web.Url("/up/"));
    EXPECT_EQ(c_errUplOwnCopyRefused, upload()) << log();
    const std::string text = log();
    EXPECT_EQ("older copy", cmntest::readFile(web.Root() + "/up/older.sxi")) << text;
    EXPECT_FALSE(exists("up/Inventories/older.sxi")) << "sent and removed";
    for (const char* kept : {"forged.sxi", "linked.sxi", "newer.sxi"}) {
        SCOPED_TRACE(kept);
        struct stat st;
        EXPECT_NE(0, lstat((web.Root() + "/up/" + kept).c_str(), &st)) << "not on the server";
        EXPECT_EQ(0, lstat(waiting(kept).c_str(), &st)) << "left where it is";
    }
    EXPECT_EQ(1u, count(text, "File 'forged.sxi' is not sent and stays where it is: it belongs to another user"))
        << text;
    EXPECT_EQ(1u, count(text, "ERROR: File 'linked.sxi' is a copy of this agent's that cannot be sent: it has 2 "
                              "names (hard links); it and the copies made after it wait until a full inventory "
                              "supersedes them"))
        << text;
    EXPECT_EQ(1u, count(text, "File 'newer.sxi' waits: 'linked.sxi', which it was made after, has not reached "
                              "the server"))
        << text;
    EXPECT_EQ("file 'linked.sxi' is a copy of this agent's that cannot be sent: it has 2 names (hard links)",
              UplUploaderC::LastFailureCause());
    // Alone it fails too, without a connection.
    ASSERT_EQ(0, unlink(waiting("newer.sxi").c_str()));
    const size_t before = log().size();
    EXPECT_EQ(c_errUplOwnCopyRefused, upload());
    EXPECT_FALSE(contains(log().substr(before), "Connecting to upload location")) << log().substr(before);
}

// A full inventory supersedes every copy before it: a copy of ours that
// cannot be sent before the file SourceSupersedes names, and what was made
// after it, are only named; that file and what follows it go out, and
// once it was delivered the copies it superseded go (a second name of one
// stays).
TEST_F(WaitingFileTest, ARefusedCopyHoldsBackNoFullAfterIt) {
    DAEMON_REQUIRED("nginx");
    testsupport::NginxC web;
    ASSERT_TRUE(web.Start()) << web.Log();
    const char* const names[] = {"older.sxi", "linked.sxi", "between.sxi", "full.sxi", "newer.sxi"};
    for (const char* name : names) write(std::string("up/Inventories/") + name, std::string("copy ") + name);
    made({names, names + 5});
    ASSERT_EQ(0, link(waiting("linked.sxi").c_str(), file("backup").c_str()));
    set("SourceFile", waiting("*.sxi"));
    set("SourceRemove", "true");
    set("SourceSupersedes", waiting("full.sxi"));
    set("UploadLocation", web.Url("/up/"));
    EXPECT_EQ(0u, upload()) << log();
    const std::string text = log();
    EXPECT_EQ(1u, count(text,
                        "WARNING: File 'linked.sxi' is not sent: it has 2 names (hard links); the full "
                        "inventory after it supersedes it"))
        << text;
    EXPECT_EQ(1u, count(text,
                        "WARNING: File 'between.sxi' is not sent: 'linked.sxi', which it was made after, did "
                        "not reach the server; the full inventory after it supersedes it"))
        << text;
    for (const char* sent : {"older.sxi", "full.sxi", "newer.sxi"}) {
        EXPECT_EQ(std::string("copy ") + sent, cmntest::readFile(web.Root() + "/up/" + sent)) << text;
    }
    for (const char* superseded : {"linked.sxi", "between.sxi"}) {
        SCOPED_TRACE(superseded);
        struct stat st;
        EXPECT_NE(0, lstat(waiting(superseded).c_str(), &st)) << "removed once the full one was delivered";
        EXPECT_NE(0, lstat((web.Root() + "/up/" + superseded).c_str(), &st)) << "not on the server";
        EXPECT_EQ(1u, count(text, std::string("File '") + superseded +
                                      "' is removed: the full inventory 'full.sxi' after it, which the server "
                                      "took, supersedes it"))
            << text;
    }
    EXPECT_EQ("copy linked.sxi", cmntest::readFile(file("backup"))) << "its second name stays";
    // Without the full after it, it holds back what follows, as before.
    set("SourceSupersedes", waiting("gone.sxi"));
    write("up/Inventories/again.sxi", "again");
    write("up/Inventories/later.sxi", "later");
    made({"again.sxi", "later.sxi"});
    ASSERT_EQ(0, link(waiting("again.sxi").c_str(), file("backup2").c_str()));
    EXPECT_EQ(c_errUplOwnCopyRefused, upload()) << log();
    struct stat st;
    EXPECT_EQ(0, lstat(waiting("later.sxi").c_str(), &st)) << "held back";
}

// Nothing but other users' files: no connection is made for them.
TEST_F(WaitingFileTest, RefusedFilesAloneConnectNowhere) {
    const std::string forged = waiting("forged.sxi");
    ASSERT_EQ(0, asMember([&] { return cmntest::writeFile(forged, "forged") ? 0 : 1; }));
    set("SourceFile", waiting("*.sxi"));
    set("UploadLocation", "http://127.0.0.1:1/up/");
    EXPECT_EQ(0u, upload()) << log();
    EXPECT_TRUE(contains(log(), "File 'forged.sxi' is not sent")) << log();
    EXPECT_FALSE(contains(log(), "Connecting to upload location")) << log();
}

// A long queue of waiting copies (months of failed uploads) is sent with
// few descriptors: each copy is open only while its turn lasts.
TEST_F(WaitingFileTest, ALongQueueIsSentWithFewDescriptors) {
    const int copies = 200;
    for (int i = 0; i < copies; ++i) write("up/Inventories/q" + std::to_string(i) + ".sxi", std::to_string(i));
    ASSERT_EQ(0, mkdir(file("dest").c_str(), 0755));
    set("SourceFile", waiting("*.sxi"));
    set("SourceRemove", "true");
    set("UploadLocation", "file://" + file("dest/"));
    const cmntest::ChildResultT child = cmntest::runChild(m_dir.path(), "", [&] {
        // Room for what is open now and a few dozen more.
        const std::filesystem::directory_iterator fds("/proc/self/fd");
        const rlim_t room = static_cast<rlim_t>(std::distance(fds, std::filesystem::directory_iterator())) + 40;
        const rlimit limit = {room, room};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 90;
        return upload() == 0 ? 0 : 1;
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code) << log();
    for (int i = 0; i < copies; ++i) {
        EXPECT_EQ(std::to_string(i), cmntest::readFile(file("dest/q" + std::to_string(i) + ".sxi"))) << i;
    }
}

// The file is read through the descriptor that was judged: a name replaced
// after the judgement (by a link to root's secret, say) changes nothing of
// what is sent, and the file that took the name is neither renamed nor
// removed in its place.
class JudgedDescriptorTest : public WaitingFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(JudgedDescriptorTest, TheNameIsNotOpenedAgain) {
    const std::string protocol = GetParam();
    testsupport::NginxC web;
    testsupport::VsftpdC ftp;
    std::string location, received;
    if (protocol == "http") {
        DAEMON_REQUIRED("nginx");
        ASSERT_TRUE(web.Start()) << web.Log();
        location = web.Url("/up/");
        received = web.Root() + "/up/";
    } else if (protocol == "ftp") {
        DAEMON_REQUIRED("vsftpd");
        ASSERT_TRUE(ftp.Start()) << ftp.Log();
        location = ftp.Url("/upload/");
        received = ftp.Upload() + "/";
    } else {
        ASSERT_EQ(0, mkdir(file("dest").c_str(), 0755));
        location = "file://" + file("dest/");
        received = file("dest/");
    }
    write("up/Inventories/own~1.sxi", "judged");
    const int folderFd = open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    UplWaitingFileC judged(folderFd, "own~1.sxi");
    ASSERT_GE(judged.Descriptor(), 0) << judged.Refusal();
    ASSERT_TRUE(judged.Rename("ownx1.sxi"));
    // The member swaps the name for a link to root's secret.
    const std::string secret = file("secret");
    const std::string swap = waiting("swap");
    ASSERT_EQ(0, asMember([&] { return symlink(secret.c_str(), swap.c_str()); }));
    ASSERT_EQ(0, rename(swap.c_str(), waiting("ownx1.sxi").c_str()));

    uplnet::ConnectionT connection(s(location));
    ASSERT_EQ(0u, connection.Connect(s(""), s(""), s(""), 0, 0, 30)) << log();
    EXPECT_EQ(0u, connection.UploadFile(s(judged.Name()), judged.Descriptor()));
    EXPECT_EQ("judged", cmntest::readFile(received + "ownx1.sxi"));
    EXPECT_FALSE(judged.IsAt("ownx1.sxi"));
    EXPECT_FALSE(judged.Remove());
    EXPECT_FALSE(judged.Rename("other.sxi"));
    struct stat st;
    ASSERT_EQ(0, lstat(waiting("ownx1.sxi").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the member's link stays";
    close(folderFd);
}

INSTANTIATE_TEST_SUITE_P(Protocols, JudgedDescriptorTest, ::testing::Values("file", "http", "ftp"));

}  // namespace
