// The real sxtrack as root with its folders in sticky folders that every
// user may write (as the folder rule allows): another user (uid 65534)
// puts a folder, a FIFO or a file of theirs at a name the run needs. Where
// the name is fixed (the lock, the log's folder, the upload folder's
// Inventories) the run ends with words that name the entry and its owner,
// on the terminal too; the kept inventory's name only costs the next delta
// its base, and the run record's name is the run's before anyone can see
// it. No run goes on silently or ends 0 with its work undone.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>
#include <sys/inotify.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "common/testsupport/MountNamespace.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

namespace othersentries {

using sxttest::SxtrackT;

bool contains(const std::string& p_Text, const std::string& p_Part) { return p_Text.find(p_Part) != std::string::npos; }

enum class PlantE { c_Folder, c_Fifo, c_File };

// What uid 65534 puts at p_Path.
bool plant(const std::string& p_Path, PlantE p_What) {
    return sxttest::asNobody([&]() {
               if (p_What == PlantE::c_Folder) return mkdir(p_Path.c_str(), 0755);
               if (p_What == PlantE::c_Fifo) return mkfifo(p_Path.c_str(), 0644);
               return cmntest::writeFile(p_Path, "") ? 0 : 1;
           }) == 0;
}

// A run whose data folder is sticky and open to everyone.
void stickyData(SxtrackT& p_Run) {
    ASSERT_EQ(0, chmod(p_Run.file("").c_str(), 0755));
    ASSERT_EQ(0, mkdir(p_Run.file("data").c_str(), 01777));
    ASSERT_EQ(0, chmod(p_Run.file("data").c_str(), 01777));
}

TEST(SxtrackOthersEntries, AtAFixedNameTheRunEndsNamingTheEntry) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    const struct passwd* pw = getpwuid(sxttest::c_Nobody);
    ASSERT_NE(nullptr, pw);
    const std::string nobody = "user '" + std::string(pw->pw_name) + "' (uid 65534)";
    const struct {
        const char* m_what;
        const char* m_name;  // in the data folder
        PlantE m_plant;
        int m_status;
        std::string m_said;  // after the entry's path
    } cases[] = {
        {"a folder at the lock", "tracker.lock", PlantE::c_Folder, 21, ": Is a directory: it is a folder of " + nobody},
        {"a FIFO at the lock", "tracker.lock", PlantE::c_Fifo, 22, ": not a regular file: it is a FIFO of " + nobody},
        {"a file at the lock", "tracker.lock", PlantE::c_File, 13, " belongs to user id 65534"},
        {"a folder at the log's folder", "log", PlantE::c_Folder, 13, "' is owned by uid 65534"},
        {"a folder at the inventory folder", "inventory", PlantE::c_Folder, 50, "' is owned by uid 65534"},
        {"a FIFO at the upload folder", "upload", PlantE::c_Fifo, 1, "' is not a folder: it is a FIFO of " + nobody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        SxtrackT run;
        stickyData(run);
        const std::string entry = run.file("data/") + c.m_name;
        ASSERT_TRUE(plant(entry, c.m_plant));
        const int status = run.run();
        const std::string terminal = cmntest::readFile(run.file("out.txt"));
        EXPECT_EQ(c.m_status, status) << terminal;
        EXPECT_TRUE(contains(terminal, entry + c.m_said)) << terminal;
        if (c.m_name == std::string("log")) {
            EXPECT_TRUE(contains(terminal, "ERROR: No inventory is made")) << terminal;
        } else {
            EXPECT_TRUE(contains(run.log(), entry + c.m_said)) << run.log();
        }
        EXPECT_TRUE(sxttest::filesIn(run.file("data/inventory")).empty());
        EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty());
    }
}

// A run whose inventory and upload folders, in its data folder, are
// sticky and open to everyone; the kept inventory's name, as a first run
// gave it, with nothing left in either folder.
std::string sharedOutput(SxtrackT& p_Run) {
    stickyData(p_Run);
    for (const char* name : {"data/inventory", "data/upload"}) {
        EXPECT_EQ(0, mkdir(p_Run.file(name).c_str(), 01777));
        EXPECT_EQ(0, chmod(p_Run.file(name).c_str(), 01777));
    }
    EXPECT_EQ(0, p_Run.run()) << p_Run.log();
    const std::vector<std::string> kept = sxttest::filesIn(p_Run.file("data/inventory"));
    EXPECT_EQ(1U, kept.size());
    for (const std::string& file : sxttest::filesIn(p_Run.file("data/upload"))) std::remove(file.c_str());
    for (const std::string& file : kept) std::remove(file.c_str());
    std::remove(p_Run.file("data/upload/Inventories/.copy-order").c_str());
    std::remove(p_Run.file("data/upload/Inventories").c_str());
    return kept.empty() ? std::string() : kept[0];
}

TEST(SxtrackOthersEntries, AtTheKeptInventorysNameTheRunDeliversWithoutABase) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    const std::string nobody = "user '" + std::string(getpwuid(sxttest::c_Nobody)->pw_name) + "' (uid 65534)";
    for (const PlantE what : {PlantE::c_Folder, PlantE::c_Fifo}) {
        SCOPED_TRACE(what == PlantE::c_Folder ? "a folder" : "a FIFO");
        SxtrackT run(sxttest::baseIni("", "Difference=True\n"));
        const std::string kept = sharedOutput(run);
        ASSERT_FALSE(kept.empty());
        ASSERT_TRUE(plant(kept, what));
        // Two runs, each of which leaves a copy.
        for (int n = 1; n <= 2; ++n) {
            SxtrackT next;
            next.followOn(run, false);
            EXPECT_EQ(0, next.run()) << run.log();
            EXPECT_FALSE(sxttest::filesIn(run.file("data/upload")).empty()) << run.log();
        }
        struct stat st;
        ASSERT_EQ(0, lstat(kept.c_str(), &st));
        if (what == PlantE::c_Folder) {
            // The folder stays, nobody's; the run says why it keeps nothing.
            EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == sxttest::c_Nobody);
            const std::string warning = "WARNING: The inventory is not kept as '" + kept +
                                        "', the next delta's base: a folder of " + nobody +
                                        " lies at that name, and the next run makes a full inventory";
            EXPECT_TRUE(sxttest::inOrder(run.log(), {warning, warning})) << run.log();
        } else {
            // A rename replaces the FIFO: the run's own file is kept.
            EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_uid == 0);
        }
    }
}

TEST(SxtrackOthersEntries, AtTheUploadFoldersInventoriesTheRunEndsNamingTheEntry) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    const std::string nobody = "user '" + std::string(getpwuid(sxttest::c_Nobody)->pw_name) + "' (uid 65534)";
    for (const PlantE what : {PlantE::c_Folder, PlantE::c_Fifo}) {
        SCOPED_TRACE(what == PlantE::c_Folder ? "a folder" : "a FIFO");
        SxtrackT run;
        const std::string kept = sharedOutput(run);
        const std::string entry = run.file("data/upload/Inventories");
        ASSERT_TRUE(plant(entry, what));
        SxtrackT next;
        next.followOn(run, false);
        EXPECT_EQ(1, next.run()) << run.log();
        const std::string said = "Folder '" + entry + "' not used: folder '" + entry + "' " +
                                 (what == PlantE::c_Folder ? std::string("is owned by uid 65534")
                                                           : "is not a folder: it is a FIFO of " + nobody);
        EXPECT_TRUE(contains(run.log(), said)) << run.log();
        EXPECT_TRUE(contains(cmntest::readFile(next.file("out.txt")), said)) << cmntest::readFile(next.file("out.txt"));
        // Nothing moved on: no kept inventory, no copy.
        EXPECT_TRUE(sxttest::filesIn(run.file("data/inventory")).empty());
        EXPECT_TRUE(sxttest::filesIn(run.file("data/upload")).empty());
    }
}

// Another user watching the sticky data folder sees the run record's
// first temporary and puts a folder at the record's name, which the
// temporary's name gives away: the name is the run's already, and the run
// commits and ends 0.
TEST(SxtrackOthersEntries, TheRunRecordsNameIsTheRunsBeforeItShows) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    SxtrackT run;
    stickyData(run);
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const std::string data = run.file("data");
    const std::string said = run.file("planted");
    ASSERT_TRUE(cmntest::writeFile(said, ""));
    ASSERT_EQ(0, chmod(said.c_str(), 0666));
    const pid_t watcher = fork();
    if (watcher == 0) {
        close(ready[0]);
        if (setgid(sxttest::c_Nobody) != 0 || setuid(sxttest::c_Nobody) != 0) _exit(90);
        const int watch = inotify_init1(IN_CLOEXEC);
        if (watch < 0 || inotify_add_watch(watch, data.c_str(), IN_CREATE) < 0) _exit(91);
        close(ready[1]);
        const testsupport::DeadlineC deadline;
        std::string result = "no temporary seen";
        while (deadline.msLeft() > 0 && result == "no temporary seen") {
            pollfd p = {watch, POLLIN, 0};
            if (poll(&p, 1, deadline.msLeft()) <= 0) break;
            alignas(inotify_event) char buf[4096];
            const ssize_t got = read(watch, buf, sizeof buf);
            for (ssize_t at = 0; at < got;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(buf + at);
                const std::string name = event->len > 0 ? event->name : "";
                const size_t tmp = name.rfind(".tmp");
                if (name.compare(0, 12, "tracker.run.") == 0 && tmp != std::string::npos && tmp + 4 == name.size()) {
                    const std::string record = name.substr(0, name.find('.', 12));
                    result = mkdir((data + "/" + record).c_str(), 0755) == 0 ? "planted" : std::strerror(errno);
                    break;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        _exit(cmntest::writeFile(said, result) ? 0 : 92);
    }
    close(ready[1]);
    char ignored;
    ASSERT_EQ(0, read(ready[0], &ignored, 1));  // the watch is set once the write end closes
    close(ready[0]);
    EXPECT_EQ(0, run.run()) << run.log();
    int status = 0;
    ASSERT_TRUE(testsupport::waitChildUntil(watcher, status, testsupport::DeadlineC()));
    EXPECT_EQ(0, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(std::string(std::strerror(EEXIST)), cmntest::readFile(said));
    EXPECT_EQ(1U, sxttest::filesIn(run.file("data/upload")).size()) << run.log();
}

}  // namespace othersentries

namespace othersentries {

// Another user makes folders ahead at the copy's final names (its naming
// with each of the coming minutes' times): the run cannot name its copy,
// ends 1, and says why, naming the folder and its owner, in the log and on
// the terminal; nothing moves on (no Generation, no kept inventory).
TEST(SxtrackOthersEntries, AFolderAtTheCopysFinalNameIsNamedWithItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "playing uid 65534 needs root";
    SxtrackT run;
    stickyData(run);
    for (const char* name : {"data/upload", "data/upload/Inventories"}) {
        ASSERT_EQ(0, mkdir(run.file(name).c_str(), 01777));
        ASSERT_EQ(0, chmod(run.file(name).c_str(), 01777));
    }
    ASSERT_EQ(0, run.run()) << run.log();
    const std::string folder = run.file("data/upload/Inventories/");
    const std::vector<std::string> first = sxttest::filesIn(folder);
    ASSERT_EQ(1U, first.size());
    const std::string name = first[0].substr(folder.size());
    const size_t found = name.find(" at ");
    const size_t at = found + 4;
    const size_t stamp = 15;  // %Y%m%dT%H%M%S
    ASSERT_TRUE(found != std::string::npos && name.size() > at + stamp) << name;
    ASSERT_EQ(0, std::remove(first[0].c_str()));
    ASSERT_TRUE(sxttest::asNobody([&]() {
                    const time_t now = time(nullptr);
                    for (time_t t = now; t < now + 120; ++t) {
                        struct tm local;
                        char text[32];
                        if (localtime_r(&t, &local) == nullptr || strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local) != stamp) {
                            return 1;
                        }
                        const std::string planted = folder + name.substr(0, at) + text + name.substr(at + stamp);
                        if (mkdir(planted.c_str(), 0755) != 0) return 2;
                    }
                    return 0;
                }) == 0);
    const std::string ini = cmntest::readFile(run.ini());
    const size_t before = run.log().size();
    EXPECT_EQ(1, run.run()) << run.log();
    const std::string log = run.log().substr(before);
    const std::string terminal = cmntest::readFile(run.file("out.txt"));
    const std::string said = "' could not be given its name '" + folder;
    const std::string why = "': Is a directory: it is a folder of user '" +
                            std::string(getpwuid(sxttest::c_Nobody)->pw_name) + "' (uid 65534)";
    for (const std::string* text : {&log, &terminal}) {
        EXPECT_TRUE(contains(*text, said)) << *text;
        EXPECT_TRUE(contains(*text, why)) << *text;
    }
    EXPECT_TRUE(sxttest::filesIn(folder).empty()) << "the run leaves its temporary behind";
    EXPECT_EQ(ini, cmntest::readFile(run.ini())) << "the Generation moved";
}

// A root run without an install file whose standard data folder another
// user made first keeps its data in one folder of its own beside it, the
// same for every run, and says so; /var/tmp is a file system of the test's
// own (a private mount namespace).
TEST(SxtrackOthersEntries, ADataFolderAnotherUserMadeFirstCostsOneFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "a /var/tmp of the test's own needs root";
    ASSERT_TRUE(testsupport::privateMountNamespace());
    SxtrackT run;
    run.m_env = {{"CORVANEINI", run.file("no-such-install.ini")}};
    for (const char* option : {"-oUpload=False", "-oUserInteractionLevel=QUIET", "-oHardware=False"}) {
        run.arg(option);
    }
    const int runs = 3;
    run.m_program = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                     "mount -t tmpfs -o size=64m,mode=1777 none /var/tmp || exit 90; "
                     "/usr/bin/setpriv --reuid 65534 --regid 65534 --clear-groups mkdir /var/tmp/corvane || exit 91; "
                     "s=0; i=0; while [ $i -lt " + std::to_string(runs) + " ]; do i=$((i+1)); \"$@\" || s=$?; done; "
                     "ls -A /var/tmp >\"$0\"; cat /var/tmp/corvane.*/log/tracker.log >\"$0.log\" 2>/dev/null; exit $s",
                     run.file("vartmp.txt"), SXTRACK_PROGRAM};
    const int status = run.run();
    const std::string terminal = cmntest::readFile(run.file("out.txt"));
    const std::string log = cmntest::readFile(run.file("vartmp.txt.log"));
    EXPECT_EQ(0, status) << terminal << log;
    // The data folders in /var/tmp (the user's own folders below it,
    // AppDataFolder, are one each as ever).
    std::vector<std::string> entries;
    std::istringstream listed(cmntest::readFile(run.file("vartmp.txt")));
    for (std::string entry; std::getline(listed, entry);) {
        if (entry.rfind("corvane", 0) == 0) entries.push_back(entry);
    }
    ASSERT_EQ(2U, entries.size()) << cmntest::readFile(run.file("vartmp.txt"));
    EXPECT_EQ("corvane", entries[0]);
    EXPECT_EQ(14U, entries[1].size()) << entries[1];
    EXPECT_EQ(0U, entries[1].rfind("corvane.", 0)) << entries[1];
    const std::string head = "WARNING: The data folder '/var/tmp/corvane' is not used: it is a folder of user '" +
                             std::string(getpwuid(sxttest::c_Nobody)->pw_name) +
                             "' (uid 65534). This run keeps its data in '/var/tmp/" + entries[1] +
                             "', a folder of its own that no other user may write, ";
    const std::string made = head + "made now, and the next runs use it again";
    const std::string earlier = head + "made by an earlier run";
    for (const std::string* text : {&terminal, &log}) {
        EXPECT_TRUE(sxttest::inOrder(*text, {made, earlier, earlier})) << *text;
    }
}

}  // namespace othersentries
