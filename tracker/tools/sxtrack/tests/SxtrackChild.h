// Runs the real sxtrack as a child on a temporary configuration (one INI
// file, single-file mode) and reads what it left: its log, its trace, the
// test tracker's calls and the INI file it wrote back.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/RunTool.h"
#include "common/testsupport/WaitLimit.h"
#include "tracker/trklib/tests/TrkTextOrder.h"

namespace sxttest {

typedef std::vector<std::pair<std::string, std::string>> VarsT;

// p_Ini with the run's temporary folder in its data folder, never the
// machine's own, where it names none and begins with the product key.
inline std::string withOwnTemp(const std::string& p_Ini) {
    const std::string product = "[Corvane]\n";
    if (p_Ini.find("TempDirectory=") != std::string::npos || p_Ini.compare(0, product.size(), product) != 0) {
        return p_Ini;
    }
    return product + "TempDirectory=$(CommonAppDataFolder)/tmp\n" + p_Ini.substr(product.size());
}

// What the configuration's product key holds unless a test says otherwise:
// a log of every level, the quiet level, no upload, nothing to scan, and
// the run's own temporary folder.
inline std::string baseIni(const std::string& p_Extra = "", const std::string& p_Tracker = "") {
    return withOwnTemp("[Corvane]\nLogModules=default\nLogLevel=A-z\n" + p_Extra +
                       "[Corvane\\Tracker\\CurrentVersion]\nUserInteractionLevel=QUIET\nUpload=False\n"
                       "MachineInventoryDirectory=$(CommonAppDataFolder)/inventory\n"
                       "UploadDirectory=$(CommonAppDataFolder)/upload\n" +
                       p_Tracker);
}

class SxtrackT {
  public:

    explicit SxtrackT(const std::string& p_Ini = baseIni()) {
        cmntest::writeFile(ini(), withOwnTemp(p_Ini));
        chmod(ini().c_str(), 0600);  // a configuration file only its owner may change
        m_env = {{"CORVANECONFIGINI", ini()}, {"CORVANEDATADIR", m_dir.file("data")}};
    }
    ~SxtrackT() {
        if (m_pid > 0) {
            int status = 0;
            kill(m_pid, SIGKILL);
            testsupport::waitChildUntil(m_pid, status, testsupport::DeadlineC());
        }
        if (m_master >= 0) close(m_master);
    }
    SxtrackT(const SxtrackT&) = delete;
    SxtrackT& operator=(const SxtrackT&) = delete;

    std::string ini() const { return m_dir.file("one.ini"); }
    std::string file(const std::string& p_Name) const { return m_dir.file(p_Name); }
    std::string logPath() const { return m_dir.file("data/log/tracker.log"); }
    std::string log() const { return cmntest::readFile(logPath()); }
    std::string calls() const { return cmntest::readFile(m_dir.file("calls")); }
    std::string trace() const { return cmntest::readFile(m_dir.file("out.trc")); }

    // The test plug-in binds "Tracker" as p_Bind says (see the plug-in). It
    // loads from a copy in the test folder, whose folders pass the loader's
    // checks wherever the build tree lies.
    void usePlugin(const std::string& p_Bind) {
        const std::string plugins = m_dir.file("plugins");
        std::error_code ec;
        std::filesystem::create_directories(plugins, ec);
        std::filesystem::copy(SXTRACK_TEST_PLUGIN_DIR, plugins, std::filesystem::copy_options::recursive, ec);
        m_args.push_back("-oPluginDirectory=" + plugins);
        m_env.push_back({"TRKTEST_BIND", p_Bind});
        m_env.push_back({"TRKTEST_CALLS", m_dir.file("calls")});
    }
    void set(const std::string& p_Name, const std::string& p_Value) { m_env.push_back({p_Name, p_Value}); }
    void unset(const std::string& p_Name) {
        m_env.erase(std::remove_if(m_env.begin(), m_env.end(), [&](const auto& kv) { return kv.first == p_Name; }),
                    m_env.end());
    }
    void arg(const std::string& p_Arg) { m_args.push_back(p_Arg); }
    // Trace every preference into out.trc.
    void traceAll() {
        cmntest::writeFile(m_dir.file("sxtrack.trace"),
                           "+Tracker/Preferences\nfilename=" + m_dir.file("out.trc") + "\n");
        chmod(m_dir.file("sxtrack.trace").c_str(), 0600);
        set("SXTRKTRACE", "P");
    }
    // Two FIFOs for the test tracker's handshake.
    void handshake() {
        mkfifo(m_dir.file("ready").c_str(), 0600);
        mkfifo(m_dir.file("go").c_str(), 0600);
        set("TRKTEST_READY", m_dir.file("ready"));
        set("TRKTEST_GO", m_dir.file("go"));
    }
    // Waits until the tracker said it is ready, for at most 30 seconds.
    ::testing::AssertionResult waitReady() const {
        if (testsupport::awaitFifoWriter(m_dir.file("ready"), testsupport::DeadlineC())) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << waited("the test tracker's ready signal");
    }
    // Lets the waiting tracker go on (it waits for at most 30 seconds).
    void letGo() const {
        const int out = testsupport::openFifoWriter(m_dir.file("go"), testsupport::DeadlineC());
        if (out >= 0) {
            close(out);
        } else {
            ADD_FAILURE() << waited("the test tracker to wait for its go signal");
        }
    }
    // "waited 30 s for WHAT" with the ends of the program's output and log.
    std::string waited(const std::string& p_What) const {
        return testsupport::waitedFor(p_What + " (sxtrack, pid " + std::to_string(m_pid) + ")",
                                      {m_dir.file("out.txt"), logPath()});
    }

    // Starts the program in the test folder, standard input from /dev/null
    // (or a terminal with p_Terminal), output to out.txt.
    void start(bool p_Terminal = false) {
        int slave = -1;
        if (p_Terminal && openpty(&m_master, &slave, nullptr, nullptr, nullptr) != 0) return;
        std::vector<std::string> args = m_program;
        args.insert(args.end(), m_args.begin(), m_args.end());
        m_pid = fork();
        if (m_pid != 0) {
            if (slave >= 0) close(slave);
            return;
        }
        if (chdir(m_dir.path().c_str()) != 0) _exit(96);
        for (const auto& kv : m_env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
        if (p_Terminal) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
        } else {
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(m_dir.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(98);
    }
    // The exit status; -1 when it did not exit normally. A program that has
    // not ended after testsupport::c_RunSeconds is killed and fails the test.
    int wait() {
        const int status = waitStatus();
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The wait status; -1 as wait() fails.
    int waitStatus() {
        int status = 0;
        const pid_t pid = m_pid;
        if (pid <= 0) return -1;
        if (!testsupport::waitChildUntil(pid, status, testsupport::DeadlineC(testsupport::c_RunSeconds))) {
            ADD_FAILURE() << testsupport::waitedFor("the end of sxtrack (pid " + std::to_string(pid) + ")",
                                                    {m_dir.file("out.txt"), logPath()}, testsupport::c_RunSeconds);
            m_pid = -1;
            return -1;
        }
        m_pid = -1;
        return status;
    }
    int run() {
        start();
        return wait();
    }
    pid_t pid() const { return m_pid; }
    // Sends p_Signal and returns the wait status; -1 (and a failure) when
    // the program has not ended after 30 seconds.
    int killWith(int p_Signal) {
        int status = 0;
        const pid_t pid = m_pid;
        if (pid <= 0 || kill(pid, p_Signal) != 0) return -1;
        if (!testsupport::waitChildUntil(pid, status, testsupport::DeadlineC())) {
            ADD_FAILURE() << waited("the end of sxtrack after signal " + std::to_string(p_Signal));
            return -1;
        }
        m_pid = -1;
        return status;
    }
    void kill9() {
        kill(m_pid, SIGKILL);
        wait();
    }

    // Terminal output until p_Text shows, for at most 30 seconds.
    ::testing::AssertionResult readUntil(const std::string& p_Text) {
        if (readTerminalUntil(p_Text)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << waited("\"" + p_Text + "\" on its terminal") << "\n--- its terminal:\n" << m_screen;
    }
    bool readTerminalUntil(const std::string& p_Text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(testsupport::c_WaitSeconds);
        while (m_screen.find(p_Text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p = {m_master, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            char buf[4096];
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n <= 0) return false;
            m_screen.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    void type(const std::string& p_Keys) const { (void)!write(m_master, p_Keys.data(), p_Keys.size()); }
    // Keeps reading the terminal until the program closes it (for at most
    // 30 seconds).
    void drain() {
        char buf[4096];
        const testsupport::DeadlineC deadline;
        for (;;) {
            pollfd p = {m_master, POLLIN, 0};
            if (poll(&p, 1, deadline.msLeft()) <= 0) return;
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n <= 0) return;
            m_screen.append(buf, static_cast<size_t>(n));
        }
    }
    const std::string& screen() const { return m_screen; }

    // Another run of the same configuration and log, without the handshake
    // (and, with p_Plugin false, without the plug-in).
    void followOn(const SxtrackT& p_First, bool p_Plugin) {
        m_env = p_First.m_env;
        for (auto& kv : m_env) {
            const bool handshake = kv.first == "TRKTEST_READY" || kv.first == "TRKTEST_GO";
            if (handshake || (!p_Plugin && kv.first.compare(0, 8, "TRKTEST_") == 0)) kv.second.clear();
        }
        if (p_Plugin) m_args = p_First.m_args;
    }

    // The command that runs the program: the built sxtrack, or another
    // copy, possibly behind a launcher.
    std::vector<std::string> m_program = {SXTRACK_PROGRAM};
    std::vector<std::string> m_args;
    VarsT m_env;

  private:
    cmntest::TempDirT m_dir;
    pid_t m_pid = -1;
    int m_master = -1;
    std::string m_screen;
};

// Waits until the file holds p_Text, watching its folder (which must exist)
// with inotify, for at most 30 seconds; true when it does, else a failure
// that shows the end of the file.
inline ::testing::AssertionResult waitForText(const std::string& p_Path, const std::string& p_Text) {
    const int watch = inotify_init1(IN_CLOEXEC);
    const std::string dir = p_Path.substr(0, p_Path.rfind('/'));
    inotify_add_watch(watch, dir.c_str(), IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(testsupport::c_WaitSeconds);
    bool found = false;
    while (!(found = cmntest::readFile(p_Path).find(p_Text) != std::string::npos)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p = {watch, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[4096];
        (void)!read(watch, buf, sizeof buf);
    }
    close(watch);
    if (found) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << testsupport::waitedFor("\"" + p_Text + "\" in " + p_Path, {p_Path});
}

// Returns once the wall clock's second has changed (at most a second).
inline void passSecondBoundary() {
    const time_t start = time(nullptr);
    while (time(nullptr) == start) {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        poll(nullptr, 0, static_cast<int>((1000000000L - now.tv_nsec) / 1000000L) + 1);
    }
}

using trktest::inOrder;

const uid_t c_Nobody = 65534;

// Runs p_Body as uid and gid 65534 (another local user) in a child; its
// exit status (-1 when it did not end in time).
template <typename BodyT>
int asNobody(BodyT p_Body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(c_Nobody) != 0 || setuid(c_Nobody) != 0) _exit(90);
        _exit(p_Body());
    }
    int status = 0;
    if (pid < 0 || !testsupport::waitChildUntil(pid, status, testsupport::DeadlineC())) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#ifdef SXTRACK_UPLOAD_LIBRARIES
// The run's installation folder: lib/ holds copies of the build's upload
// library, path ranker and TLS module, in folders of the test's own.
inline void installUploadLibraries(SxtrackT& p_Run) {
    const std::string lib = p_Run.file("install/lib");
    std::filesystem::create_directories(lib);
    std::istringstream libraries(SXTRACK_UPLOAD_LIBRARIES);
    for (std::string library; std::getline(libraries, library, ':');) {
        const std::string copy = lib + "/" + std::filesystem::path(library).filename().string();
        std::filesystem::copy_file(library, copy);
        ::chmod(copy.c_str(), 0755);
    }
    p_Run.set("CORVANEINSTALLDIR", p_Run.file("install"));
}
#endif

#ifdef SXTRACK_CMAKE
// This build installed into p_Prefix (the program in bin/, the libraries it
// loads in lib/ beside it, found through $ORIGIN/../lib); the install's
// output, empty when it worked.
inline std::string installInto(const std::string& p_Prefix) {
    const testsupport::ToolResultT done =
        testsupport::runTool({SXTRACK_CMAKE, "--install", SXTRACK_BUILD_DIR, "--prefix", p_Prefix}, "", true);
    return done.m_status == 0 ? "" : "cmake --install failed: " + done.m_out;
}

// An installed copy of the program in a folder of the test's own that any
// user may read and run from (mode 0755 on the way, whatever the umask),
// wherever the build tree lies; removed with the object.
class InstalledCopyT {
  public:
    InstalledCopyT() {
        m_failed = chmod(m_dir.path().c_str(), 0755) != 0 ? "cannot open " + m_dir.path() + " to all"
                                                         : installInto(m_dir.file("prefix"));
        if (m_failed.empty()) m_failed = openToAll(m_dir.file("prefix"));
    }
    // Empty when the copy is ready, else what went wrong.
    const std::string& failed() const { return m_failed; }
    std::string program() const { return m_dir.file("prefix/bin/sxtrack"); }
    std::string prefix() const { return m_dir.file("prefix"); }

  private:
    // p_Top and what it holds readable (and runnable, where it was) by all.
    static std::string openToAll(const std::string& p_Top) {
        namespace fs = std::filesystem;
        const fs::perms all = fs::perms::group_read | fs::perms::others_read;
        const fs::perms run = fs::perms::group_exec | fs::perms::others_exec;
        std::error_code ec;
        fs::permissions(p_Top, all | run, fs::perm_options::add, ec);
        for (fs::recursive_directory_iterator it(p_Top, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_symlink()) continue;
            const bool runnable = (it->status().permissions() & fs::perms::owner_exec) != fs::perms::none;
            fs::permissions(it->path(), runnable ? all | run : all, fs::perm_options::add, ec);
        }
        return ec ? "cannot open " + p_Top + " to all: " + ec.message() : "";
    }

    cmntest::TempDirT m_dir;
    std::string m_failed;
};
#endif

// A run whose configuration p_Ini lies in its data folder
// (data/etc/config.ini), as an installation without its install file
// keeps the state it writes back.
inline SxtrackT* runWithConfigInDataFolder(const std::string& p_Ini) {
    SxtrackT* run = new SxtrackT(p_Ini);
    const std::string config = run->file("data/etc/config.ini");
    std::filesystem::create_directories(run->file("data/etc"));
    ::chmod(run->file("data").c_str(), 0700);
    cmntest::writeFile(config, p_Ini);
    ::chmod(config.c_str(), 0600);
    for (auto& kv : run->m_env) {
        if (kv.first == "CORVANECONFIGINI") kv.second = config;
    }
    return run;
}

// The files below dir, at any depth, but an upload folder's order file
// (the order its copies were made in), which stays there.
inline std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().filename() != ".copy-order") out.push_back(e.path().string());
    }
    return out;
}

// Where a run is killed: at the event of m_Mask in m_Folder (below the
// test's folder) that names an entry m_Name accepts, once m_Skip such
// events have passed.
struct KillPointT {
    const char* m_What;
    const char* m_Folder;
    uint32_t m_Mask;
    const char* m_Name;
    bool m_Prefix;  // m_Name is a prefix of the entry's name
    int m_Skip;
    const char* m_Suffix = nullptr;  // with m_Prefix, what the entry's name ends with
};

inline bool matches(const KillPointT& p_At, const char* p_Entry) {
    const size_t n = std::strlen(p_At.m_Name);
    if (!p_At.m_Prefix) return std::strcmp(p_Entry, p_At.m_Name) == 0;
    const size_t length = std::strlen(p_Entry);
    const size_t suffix = p_At.m_Suffix == nullptr ? 0 : std::strlen(p_At.m_Suffix);
    return std::strncmp(p_Entry, p_At.m_Name, n) == 0 &&
           (suffix == 0 ||
            (length >= n + suffix && std::strcmp(p_Entry + length - suffix, p_At.m_Suffix) == 0));
}

#ifdef SXTRACK_KILL_HOOK
// The preloaded hook's settings for the rename p_At (killhook/); with
// p_Action, what it does in place of the kill. Each goes with unsetRenameHook.
inline void setRenameHook(SxtrackT& p_Run, const KillPointT& p_At, const char* p_Action = "") {
    p_Run.set("SXTEST_KILL_FOLDER", p_Run.file(p_At.m_Folder));
    p_Run.set("SXTEST_KILL_NAME", p_At.m_Name);
    p_Run.set("SXTEST_KILL_PREFIX", p_At.m_Prefix ? "1" : "0");
    p_Run.set("SXTEST_KILL_SUFFIX", p_At.m_Suffix == nullptr ? "" : p_At.m_Suffix);
    p_Run.set("SXTEST_KILL_SKIP", std::to_string(p_At.m_Skip));
    p_Run.set("SXTEST_KILL_ACTION", p_Action);
}

inline void unsetRenameHook(SxtrackT& p_Run) {
    for (const char* name : {"LD_PRELOAD", "SXTEST_KILL_FOLDER", "SXTEST_KILL_NAME", "SXTEST_KILL_PREFIX",
                             "SXTEST_KILL_SUFFIX", "SXTEST_KILL_SKIP", "SXTEST_KILL_ACTION"}) {
        p_Run.unset(name);
    }
}

// A run stopped at a rename kills itself right after it (the preloaded
// hook): true when it died of SIGKILL, false when it ended first.
inline bool killAtRename(SxtrackT& p_Run, const KillPointT& p_At) {
    p_Run.set("LD_PRELOAD", SXTRACK_KILL_HOOK);
    setRenameHook(p_Run, p_At);
    p_Run.start();
    const int status = p_Run.waitStatus();
    unsetRenameHook(p_Run);
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
#endif

// Starts the run and kills it (SIGKILL) at p_At; true when it was killed
// there, false when it ended first. A rename is caught in the run itself;
// anything else by inotify, which also watches the events that come
// between two of the same name (an event is folded into the one before it
// when both are alike and neither is read yet).
inline bool killAt(SxtrackT& p_Run, const KillPointT& p_At) {
#ifdef SXTRACK_KILL_HOOK
    if (p_At.m_Mask == IN_MOVED_TO) return killAtRename(p_Run, p_At);
#endif
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, p_Run.file(p_At.m_Folder).c_str(),
                      p_At.m_Mask | IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE);
    p_Run.start();
    bool killed = false;
    int skip = p_At.m_Skip;
    const testsupport::DeadlineC deadline;
    while (!killed && deadline.msLeft() > 0 && kill(p_Run.pid(), 0) == 0) {
        pollfd p = {watch, POLLIN, 0};
        if (poll(&p, 1, std::min(deadline.msLeft(), 50)) <= 0) continue;
        alignas(inotify_event) char buf[4096];
        const ssize_t got = read(watch, buf, sizeof buf);
        for (ssize_t at = 0; at < got && !killed;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buf + at);
            if ((event->mask & p_At.m_Mask) != 0 && event->len > 0 && matches(p_At, event->name) &&
                skip-- == 0) {
                kill(p_Run.pid(), SIGKILL);
                killed = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    p_Run.wait();
    return killed;
}

// The text of the Content element whose Instance names path; empty when
// none does.
inline std::string contentOf(const std::string& inventory, const std::string& path) {
    const size_t instance = inventory.find("<Instance Path=\"" + path + "\"");
    if (instance == std::string::npos) return "";
    const size_t start = inventory.rfind("<Content", instance);
    const size_t end = inventory.find("</Content>", instance);
    return inventory.substr(start, end - start);
}

// The line that adds the file system type of path's tree to the scanned ones.
inline std::string fileSystemLine(const std::string& path) {
    std::string type = testsupport::runTool({"findmnt", "-n", "-o", "FSTYPE", "--target", path}).m_out;
    while (!type.empty() && (type.back() == '\n' || type.back() == ' ')) type.pop_back();
    return type.empty() ? "" : "IncludeFileSystemType=" + type + "\n";
}

// The one inventory a run kept in data/inventory and xmllint's verdict on
// it; an empty text when it kept none or more than one.
struct KeptInventoryT {
    std::string m_text;
    int m_lint = -1;  // xmllint's exit status
    std::string m_lintOutput;
};
inline KeptInventoryT keptInventory(const SxtrackT& p_Run) {
    KeptInventoryT kept;
    const std::vector<std::string> files = filesIn(p_Run.file("data/inventory"));
    if (files.size() != 1) return kept;
    const testsupport::ToolResultT lint = testsupport::runTool({"xmllint", "--noout", files[0]}, "", true);
    kept.m_lint = lint.m_status;
    kept.m_lintOutput = lint.m_out;
    kept.m_text = cmntest::readFile(files[0]);
    return kept;
}

// The text of the first inventory (.sxi) below the run's data folder, ""
// when there is none.
inline std::string inventoryOf(const SxtrackT& p_Run) {
    std::error_code ignored;
    for (const auto& e : std::filesystem::recursive_directory_iterator(p_Run.file("data"), ignored)) {
        if (e.path().extension() == ".sxi") return cmntest::readFile(e.path());
    }
    return "";
}

}  // namespace sxttest
