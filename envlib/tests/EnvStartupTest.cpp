// Start-up of the configuration files and the default builder, each case in
// a fresh driver process (the store is process-wide; start-up reads the
// CORVANE* variables). No case writes /etc/corvane.ini.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/WaitLimit.h"
#include "common/osilib/OSInfoC.h"
#include "common/testsupport/StringText.h"
#include "envlib/env_EnvDefaultBuilderC.h"

namespace {

using testsupport::str;

// What one driver run gave back: the exit status and the printed lines by key. A status of -1
// means that the driver was not started, did not end in time or did not exit normally.
struct RunT {
    int m_status = -1;
    std::map<std::string, std::string> m_lines;  // "init", "installdir", names ...

    // The raw and expanded values of a name, or "missing".
    std::string raw(const std::string& name) const { return part(name, 0); }
    std::string expanded(const std::string& name) const { return part(name, 1); }
    // "<not printed>" means that the output had no such line, "missing" that the driver reported
    // no such variable. Otherwise the value is split at its first bar: "$(D)/x|/var/x" gives
    // "$(D)/x" as raw and "/var/x" as expanded. Text without a bar is returned whole for both,
    // because npos + 1 is 0.
    std::string part(const std::string& name, int which) const {
        auto it = m_lines.find(name);
        if (it == m_lines.end()) return "<not printed>";
        if (it->second == "missing") return "missing";
        const size_t bar = it->second.find('|');
        return which == 0 ? it->second.substr(0, bar) : it->second.substr(bar + 1);
    }
};

// The driver and the runtime library it links, copied into a folder of the
// test's own that every user can reach, for runs as another user: the build
// tree may lie below a folder that only its owner can enter.
class SharedDriverT {
  public:
    SharedDriverT() {
        // Another user has to enter this folder to start the copy and load the library beside it.
        chmod(m_dir.path().c_str(), 0755);
        std::error_code ec;
        for (const char* file : {ENV_START_DRIVER, ENV_START_DRIVER_LIBRARY}) {
            const std::string copy = m_dir.file(std::filesystem::path(file).filename());
            std::filesystem::copy_file(file, copy, ec);
            // The first failure ends the constructor with a reason in m_problem. Callers must look
            // at problem() before a run and skip the test when it is not empty.
            if (ec || chmod(copy.c_str(), 0755) != 0) {
                m_problem = "no copy of " + std::string(file) + " for other users in " + m_dir.path();
                return;
            }
        }
        // Every folder above the copy must let others pass.
        for (std::filesystem::path p = m_dir.path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
            // Passing through a folder needs just its search bit for others: one with mode 0711 is
            // enough, one with 0700 stops the run. The root folder itself is not looked at.
            struct stat st;
            if (stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
                m_problem = "other users cannot reach " + p.string() + ", where the driver was copied";
                return;
            }
        }
    }
    std::string program() const { return m_dir.file(std::filesystem::path(ENV_START_DRIVER).filename()); }
    const std::string& folder() const { return m_dir.path(); }
    // Why other users cannot run the copy; empty when they can.
    const std::string& problem() const { return m_problem; }

  private:
    // The copies live in this folder, so the object has to outlive the runs that use them; ChildT
    // keeps a bare pointer to it.
    cmntest::TempDirT m_dir;
    std::string m_problem;
};

struct ChildT {
    std::vector<std::pair<std::string, std::string>> m_env;
    // The value -1 stands for no change of user.
    uid_t m_uid = static_cast<uid_t>(-1);
    const SharedDriverT* m_shared = nullptr;  // the copy to run, for another user
};

// Runs the driver with the CORVANE* variables of p_Child only.
RunT runDriver(const ChildT& p_Child, const std::vector<std::string>& p_Args) {
    RunT run;
    int out[2];
    if (pipe(out) != 0) return run;
    // Leaves no buffered output of the test in the memory that the child gets a copy of.
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Clears what the tester's own shell may have set, or it would choose the files for the
        // driver. The rest of the environment is inherited.
        for (const char* name : {"CORVANECONFIGINI", "CORVANEINSTALLDIR", "CORVANEDATADIR",
                                 "CORVANEINI"}) {
            unsetenv(name);
        }
        for (const auto& v : p_Child.m_env) setenv(v.first.c_str(), v.second.c_str(), 1);
        // The group has to change first: once the process has given up root, it may no longer set
        // its group.
        if (p_Child.m_uid != static_cast<uid_t>(-1) &&
            (setgid(65534) != 0 || setuid(p_Child.m_uid) != 0)) {
            // The statuses 96, 97 and 98 tell which step failed before the driver ran: the change
            // of user, the redirection or the exec. _exit leaves without running the test
            // program's own exit handlers in the child.
            _exit(96);
        }
        // The driver's standard output goes into the pipe, while its error output still appears
        // with the test's.
        if (dup2(out[1], 1) < 0) _exit(97);
        close(out[0]);
        std::vector<std::string> args = p_Args;
        // By convention the first argument is the program itself, and execv below takes its path
        // from there.
        args.insert(args.begin(), p_Child.m_shared != nullptr ? p_Child.m_shared->program() : ENV_START_DRIVER);
        // Found before the build tree's library, which the user may not reach.
        if (p_Child.m_shared != nullptr) setenv("LD_LIBRARY_PATH", p_Child.m_shared->folder().c_str(), 1);
        // These pointers lead into the strings of args, so args must not change between here and
        // execv. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(98);
    }
    // The parent's write end must be closed, or the read below would not see the end of the output
    // after the driver has finished.
    close(out[1]);
    std::string text;
    // One deadline covers both the reading and the waiting, so the two together stay within a
    // single limit.
    const testsupport::DeadlineC deadline;
    // Read before waiting: a driver with more output than the pipe holds would block on writing
    // and not end while the parent waited for it.
    testsupport::readAllUntil(out[0], text, deadline);
    close(out[0]);
    int status = 0;
    if (!testsupport::waitChildUntil(pid, status, deadline)) {
        ADD_FAILURE() << testsupport::waitedFor("the start-up driver to end");
        // This value does not pass for a normal exit in WIFEXITED, so m_status becomes -1 as well.
        status = -1;
    }
    run.m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        const size_t sp = line.find(' ');
        // The separator that comes first decides. "init 0" gives the key init, and "A=x y" gives
        // the key A with the value "x y", although it also has a space. A line with neither is
        // dropped, and a repeated key keeps its last value.
        if (sp != std::string::npos && (eq == std::string::npos || sp < eq)) {
            run.m_lines[line.substr(0, sp)] = line.substr(sp + 1);
        } else if (eq != std::string::npos) {
            run.m_lines[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return run;
}

// Start-up has two modes, and a helper prepares each. standard() writes an install file that names
// the data folder, and single() names one file for everything. Both return the variables for the
// driver, which a test may change before it calls runDriver.
class StartupTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return base() + "/" + name; }
    // The folder the cases' files go to: the test folder, or one below it.
    std::string base() const { return m_base.empty() ? m_dir.path() : m_base; }
    // A file of the test's own that nobody else may change, whatever the umask.
    void write(const std::string& name, const std::string& text) {
        // A failed ASSERT leaves this helper but not the test that called it; the test goes on and
        // its later checks fail too.
        ASSERT_TRUE(cmntest::writeFile(path(name), text));
        ASSERT_EQ(0, chmod(path(name).c_str(), 0644));
    }
    // An install file naming /opt/x and the data folder "data" here.
    ChildT standard(const std::string& extra = "") {
        // The folders are private because start-up also looks at who can write to them. The data
        // file inside is not created here; a test that needs one writes it itself.
        mkdir(path("data").c_str(), 0700);
        mkdir(path("data/etc").c_str(), 0700);
        write("install.ini", "[Corvane]\nInstallDir=/opt/x\nCommonAppDataFolder=" + path("data") +
                                 "\n" + extra);
        ChildT child;
        child.m_env = {{"CORVANEINI", path("install.ini")}};
        return child;
    }
    ChildT single(const std::string& text, bool installDir = true) {
        write("one.ini", text);
        ChildT child;
        // SingleFileMode changes entries 1 and 2 of this list by index, so the order of data
        // folder and install folder matters.
        child.m_env = {{"CORVANECONFIGINI", path("one.ini")}, {"CORVANEDATADIR", path("d")}};
        if (installDir) child.m_env.push_back({"CORVANEINSTALLDIR", "/opt/x"});
        return child;
    }

    cmntest::TempDirT m_dir;
    // Empty in most tests. The refusal test points it at a new folder for each row before it calls
    // the helpers.
    std::string m_base;
};

// The data file starts with an outdated install folder and a setting of its own. Start-up has to
// bring over the values of the install file and leave LogLevel alone.
TEST_F(StartupTest, StandardModeBringsTheDataFileUpToDate) {
    const ChildT child = standard("CVCPVersion=9.1\n");
    write("data/etc/config.ini", "[Corvane]\nInstallDir=/old\nLogLevel=Q\n");
    const RunT run = runDriver(child, {"init", "installdir", "datafolder", "incomplete", "branch:Root", "--",
                                       "LogLevel", "InstallDir"});
    EXPECT_EQ(run.m_status, 0);
    EXPECT_EQ(run.m_lines.at("init"), "0");
    EXPECT_EQ(run.m_lines.at("incomplete"), "");
    EXPECT_EQ(run.m_lines.at("installdir"), "/opt/x");
    EXPECT_EQ(run.m_lines.at("datafolder"), path("data"));
    EXPECT_EQ(run.raw("LogLevel"), "Q");
    const std::string data = cmntest::readFile(path("data/etc/config.ini"));
    // CVCPInstallDir stands in neither file beforehand; start-up writes it with the same value as
    // InstallDir.
    const std::vector<std::string> expected = {"InstallDir=/opt/x", "CVCPInstallDir=/opt/x",
                                               "CommonAppDataFolder=" + path("data"),
                                               "CVCPVersion=9.1", "LogLevel=Q"};
    for (const std::string& line : expected) {
        // The line end belongs to the search, so that /opt/xy would not pass for /opt/x.
        EXPECT_NE(data.find(line + "\n"), std::string::npos) << line << " in\n" << data;
    }
    // The old folder must be replaced, not kept beside the new one.
    EXPECT_EQ(data.find("/old"), std::string::npos);
    // The install file is left as it was.
    EXPECT_EQ(cmntest::readFile(path("install.ini")).find("CVCPInstallDir"), std::string::npos);

    // A second run finds every value equal and writes nothing.
    const RunT again = runDriver(child, {"init"});
    EXPECT_EQ(again.m_lines.at("init"), "0");
    EXPECT_EQ(cmntest::readFile(path("data/etc/config.ini")), data);
}

TEST_F(StartupTest, InstallFileFailures) {
    // No data folder named: its read fails, nothing is copied, and the
    // install file stays attached.
    write("install.ini", "[Corvane]\nInstallDir=/opt/x\n");
    ChildT child;
    child.m_env = {{"CORVANEINI", path("install.ini")}};
    RunT run = runDriver(child, {"init", "installdir", "incomplete"});
    // Start-up reports the failure, yet the install folder can still be read, because the file
    // stays attached.
    EXPECT_NE(run.m_lines.at("init"), "0");
    EXPECT_EQ(run.m_lines.at("installdir"), "/opt/x");
    // Named for the warning the program logs; also when the folders stand
    // in another section than [Corvane].
    EXPECT_EQ(run.m_lines.at("incomplete"), path("install.ini"));
    write("install.ini", "[Other]\nInstallDir=/opt/x\nCommonAppDataFolder=" + path("data") + "\n");
    run = runDriver(child, {"init", "installdir", "incomplete"});
    // Keys outside [Corvane] do not count, so the default folder is answered although the file
    // names /opt/x.
    EXPECT_EQ(run.m_lines.at("installdir"), "/opt/corvane");
    EXPECT_EQ(run.m_lines.at("incomplete"), path("install.ini"));

    // A missing CORVANEINI falls back to /etc/corvane.ini.
    if (access("/etc/corvane.ini", F_OK) == 0) GTEST_SKIP() << "/etc/corvane.ini exists here";
    child.m_env = {{"CORVANEINI", path("missing.ini")}};
    run = runDriver(child, {"init", "installdir", "incomplete", "noinstall"});
    EXPECT_NE(run.m_lines.at("init"), "0");
    EXPECT_EQ(run.m_lines.at("installdir"), "/opt/corvane");
    EXPECT_EQ(run.m_lines.at("incomplete"), "") << "no install file is not an incomplete one";
    EXPECT_EQ(run.m_lines.at("noinstall"), "/etc/corvane.ini");
}

TEST_F(StartupTest, SingleFileMode) {
    ChildT child = single("[Corvane]\nLogLevel=S\n");
    RunT run = runDriver(child, {"init", "installdir", "datafolder", "branch:Root", "--", "LogLevel"});
    EXPECT_EQ(run.m_lines.at("init"), "0");
    EXPECT_EQ(run.m_lines.at("installdir"), "/opt/x");
    EXPECT_EQ(run.m_lines.at("datafolder"), path("d"));
    EXPECT_EQ(run.raw("LogLevel"), "S");
    // Start-up also writes the install folder from the environment into the file, under both
    // names.
    const std::string file = cmntest::readFile(path("one.ini"));
    EXPECT_NE(file.find("InstallDir=/opt/x\n"), std::string::npos) << file;
    EXPECT_NE(file.find("CVCPInstallDir=/opt/x\n"), std::string::npos) << file;

    // A file the process cannot write still gives 0 (and the values hold in
    // memory).
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the driver as nobody";
    const SharedDriverT shared;
    if (!shared.problem().empty()) GTEST_SKIP() << shared.problem();
    child.m_shared = &shared;
    // The other user must be able to enter the test folder and read the file; mode 0444 then takes
    // away the writing.
    chmod(m_dir.path().c_str(), 0755);
    chmod(path("one.ini").c_str(), 0444);
    // Values that differ from those in the file give start-up something to write. The write fails,
    // so /srv/y shows up in the answer while the file keeps its old text.
    child.m_env[1].second = "/srv/y-data";
    child.m_env[2].second = "/srv/y";
    child.m_uid = 65534;
    run = runDriver(child, {"init", "installdir", "datafolder"});
    EXPECT_EQ(run.m_lines.at("init"), "0");
    EXPECT_EQ(run.m_lines.at("installdir"), "/srv/y");
    EXPECT_EQ(cmntest::readFile(path("one.ini")), file);
}

// When the named file cannot be used, start-up goes on in the standard mode, as /opt/x from the
// install file shows, and keeps a note of the path and the reason.
TEST_F(StartupTest, SingleFileMustBeARegularFile) {
    const ChildT base = standard();
    const std::pair<std::string, std::string> named[] = {
        {m_dir.path(), "it is a folder"},
        {path("missing.ini"), "No such file or directory"},
    };
    for (const auto& n : named) {
        ChildT child = base;
        child.m_env.push_back({"CORVANECONFIGINI", n.first});
        const RunT run = runDriver(child, {"init", "installdir", "missing"});
        EXPECT_EQ(run.m_lines.at("init"), "0") << n.first;
        EXPECT_EQ(run.m_lines.at("installdir"), "/opt/x") << n.first;
        // Named for the warning the program logs before the standard mode.
        EXPECT_EQ(run.raw("missing"), n.first);
        EXPECT_EQ(run.expanded("missing"), n.second);
    }
    ChildT child = base;
    child.m_env.push_back({"CORVANECONFIGINI", path("install.ini")});
    EXPECT_EQ(runDriver(child, {"missing"}).raw("missing"), "") << "a regular file leaves no note";
}

// A configuration file that another user could have changed is not
// attached: start-up stops there and says which file and why.
TEST_F(StartupTest, FilesOthersCanChangeAreRefused) {
    // MODE rows change the permissions of the file or folder, OWNER rows give it to uid 65534;
    // their mode column is not used.
    enum WhoT { MODE, OWNER };
    struct RefusalCaseT {
        const char* what;
        bool single;
        const char* changed;  // the file or folder made unsafe
        WhoT how;
        mode_t mode;
        const char* refused;  // the file named as not used
        const char* reason;   // after "not used: ", {d} the test folder
    };
    // Folders count as well as files, since whoever may write to a folder can put another file in
    // place of the one inside. That holds for data too, one level above the folder of the data
    // file, and the message names the folder and not the file.
    const RefusalCaseT cases[] = {
        {"install file 0666", false, "install.ini", MODE, 0666, "install.ini",
         "file '{d}/install.ini' is writable by its group and by others"},
        {"data file 0646", false, "data/etc/config.ini", MODE, 0646, "data/etc/config.ini",
         "file '{d}/data/etc/config.ini' is writable by others"},
        {"data folder 0777", false, "data/etc", MODE, 0777, "data/etc/config.ini",
         "folder '{d}/data/etc' is writable by its group and by others"},
        {"data folder 0770", false, "data", MODE, 0770, "data/etc/config.ini",
         "folder '{d}/data' is writable by its group"},
        {"missing data file, folder 0777", false, "data/etc", MODE, 0777, "data/etc/config.ini",
         "folder '{d}/data/etc' is writable by its group and by others"},
        {"single file 0666", true, "one.ini", MODE, 0666, "one.ini",
         "file '{d}/one.ini' is writable by its group and by others"},
        {"folder of the single file 0777", true, ".", MODE, 0777, "one.ini",
         "folder '{d}' is writable by its group and by others"},
        {"install file of uid 65534", false, "install.ini", OWNER, 0644, "install.ini",
         "file '{d}/install.ini' is owned by uid 65534"},
        {"data file of uid 65534", false, "data/etc/config.ini", OWNER, 0644, "data/etc/config.ini",
         "file '{d}/data/etc/config.ini' is owned by uid 65534"},
        {"single file of uid 65534", true, "one.ini", OWNER, 0644, "one.ini",
         "file '{d}/one.ini' is owned by uid 65534"},
    };
    for (const RefusalCaseT& c : cases) {
        if (c.how == OWNER && geteuid() != 0) continue;  // only root can give a file away
        // The distance from the start of the array is the row number, so the rows work in folders
        // "0", "1" and so on, and a changed mode or owner does not carry over to the next row.
        m_base = m_dir.file(std::to_string(&c - cases));
        ASSERT_EQ(0, mkdir(m_base.c_str(), 0700));
        ChildT child = c.single ? single("[Corvane]\nLogLevel=S\n") : standard();
        // The title steers the set-up: a row with "missing" in it gets no data file, to show that
        // the folder is checked even then. Take care when rewording a title.
        if (!c.single && std::string(c.what).find("missing") == std::string::npos) {
            write("data/etc/config.ini", "[Corvane]\nLogLevel=Q\n");
        }
        const std::string changed = std::string(c.changed) == "." ? base() : path(c.changed);
        // The change comes last, after the files have been written with their normal mode and
        // owner.
        ASSERT_EQ(0, c.how == OWNER ? chown(changed.c_str(), 65534, 65534) : chmod(changed.c_str(), c.mode))
            << c.what;
        const RunT run = runDriver(child, {"init", "refusal", "branch:Root", "--", "LogLevel"});
        std::string reason = c.reason;
        // Replaces each {d} by the row's folder. The loop ends because that path contains no {d}
        // itself.
        for (size_t at; (at = reason.find("{d}")) != std::string::npos;) reason.replace(at, 3, base());
        EXPECT_EQ(run.m_lines.at("init"), "e0bd0070") << c.what;
        EXPECT_EQ(run.m_lines.at("refusal"),
                  "Configuration file '" + path(c.refused) + "' not used: " + reason)
            << c.what;
        EXPECT_EQ(run.raw("LogLevel"), "missing") << c.what << ": nothing of the refused file is read";
    }
}

// What the rule lets pass: folders with the sticky bit, and files of the
// running user's own in a private folder.
TEST_F(StartupTest, SafeFilesAreAttached) {
    ChildT child = standard();
    write("data/etc/config.ini", "[Corvane]\nLogLevel=Q\n");
    chmod(path("data/etc/config.ini").c_str(), 0600);
    // Mode 0777 on this folder is refused in the table above. With the sticky bit only the owner
    // of a file, the owner of the folder or root may rename or delete it, so the data file cannot
    // be exchanged by other users.
    chmod(path("data/etc").c_str(), 01777);
    const RunT run = runDriver(child, {"init", "refusal", "branch:Root", "--", "LogLevel"});
    EXPECT_EQ(run.m_lines.at("init"), "0");
    EXPECT_EQ(run.m_lines.at("refusal"), "");
    EXPECT_EQ(run.raw("LogLevel"), "Q");
}

// The key is there but empty and the environment names no folder, so an empty value has to count
// like a missing one.
TEST_F(StartupTest, EmptyInstallDirAnswersTheDefault) {
    const RunT run = runDriver(single("[Corvane]\nInstallDir=\n", false), {"init", "installdir"});
    EXPECT_EQ(run.m_lines.at("installdir"), "/opt/corvane");
}

std::vector<std::string> listNames(const DefValue* p_List) {
    std::vector<std::string> names;
    // The table ends with a row whose m_sTag is null; a list without that row would be read beyond
    // its end.
    for (const DefValue* row = p_List; row->m_sTag != nullptr; ++row) names.push_back(str(*row->m_sTag));
    return names;
}

TEST_F(StartupTest, DefaultsAndMachineFacts) {
    std::vector<std::string> args = {"init", "augment", "--"};
    const std::vector<std::string> env = listNames(env_EnvDefaultBuilderC::c_asEnvDefList);
    const std::vector<std::string> sec = listNames(env_EnvDefaultBuilderC::c_asSecDefList);
    // The sizes are fixed on purpose by this check: a default added to or taken from either list
    // needs a new number here.
    ASSERT_EQ(env.size(), 129u);
    ASSERT_EQ(sec.size(), 9u);
    // The driver takes the words behind "--" as names of variables to print.
    args.insert(args.end(), env.begin(), env.end());
    args.insert(args.end(), sec.begin(), sec.end());
    // These are asked for as well because the checks below read them.
    for (const char* name : {"Architecture", "OSDistributorId", "MachineUploadDirectory",
                             "UserPolicyDirectory", "InstallDir", "PID"}) {
        args.push_back(name);
    }
    RunT run = runDriver(single("[Corvane]\n"), args);
    for (const std::string& name : env) EXPECT_NE(run.raw(name), "missing") << name;
    for (const std::string& name : sec) EXPECT_NE(run.raw(name), "missing") << name;
    // This default is stored with its reference and expanded when read, so it follows the data
    // folder: path("d") gives its log/corvane.log.
    EXPECT_EQ(run.raw("LogFile"), "$(CommonAppDataFolder)/log/corvane.log");
    EXPECT_EQ(run.expanded("LogFile"), path("d") + "/log/corvane.log");
    EXPECT_EQ(run.expanded("SSLCACertificateFile"), path("d") + "/etc/ssl/cert.pem");
    EXPECT_EQ(run.raw("MachineUploadDirectory"), "$(CommonAppDataFolder)/uploads");
    EXPECT_EQ(run.raw("UserPolicyDirectory"), "$(AppDataFolder)/.corvane/policy/policies/merged/user");
    EXPECT_EQ(run.raw("RebootCmdLine"), "\"$(RebootPath)\"");
    // Unlike LogFile, this value is stored with the install folder already filled in, so the raw
    // text has no reference.
    EXPECT_EQ(run.raw("ProgramPath"), "/opt/x/bin");
    EXPECT_EQ(run.raw("PluginDirectory"), "/opt/x/bin/plugins");
    EXPECT_EQ(run.raw("InstallDir"), "/opt/x");
    EXPECT_EQ(run.raw("TempDirectory"), "/var/tmp");
    EXPECT_EQ(run.raw("AllowTimeoutIfLocked"), "true");
    // The process number differs from run to run, so the check is just that there is one.
    EXPECT_FALSE(run.raw("PID").empty());

    struct utsname names;
    ASSERT_EQ(uname(&names), 0);
    // The test asks the same machine as the driver did, so the two answers have to agree.
    EXPECT_EQ(run.raw("Architecture"), names.machine);
    EXPECT_EQ(run.raw("OS"), "Linux");
    const std::string id = str(OSInfoC::Current()->getOSDistributorId());
    // A system may have no distributor id; the two values built from it are then not checked.
    if (!id.empty()) {
        EXPECT_EQ(run.raw("OSNAMES"), "Linux;" + id);
        EXPECT_EQ(run.raw("OSDistributorId"), id);
    }
    EXPECT_NE(run.raw("OSVERSION"), "0,0,0,0");

    // Without an install folder the program path keeps its default.
    run = runDriver(single("[Corvane]\n", false), {"init", "augment", "--", "ProgramPath",
                                                    "PluginDirectory", "InstallDir"});
    EXPECT_EQ(run.raw("ProgramPath"), "/opt/corvane/bin");
    EXPECT_EQ(run.raw("PluginDirectory"), "/opt/corvane/bin/plugins");
    EXPECT_EQ(run.raw("InstallDir"), "/opt/corvane");
}

// With the security list alone, SSLDirectory is set, but LogFile of the general list and the facts
// about machine and process must stay missing.
TEST_F(StartupTest, ABuilderWithItsOwnListSetsOnlyThatList) {
    const RunT run = runDriver(single("[Corvane]\n"), {"init", "augment-security", "--", "SSLDirectory",
                                                       "LogFile", "ComputerName", "PID"});
    EXPECT_EQ(run.raw("SSLDirectory"), "$(CommonAppDataFolder)/etc/ssl");
    EXPECT_EQ(run.raw("LogFile"), "missing");
    EXPECT_EQ(run.raw("ComputerName"), "missing");
    EXPECT_EQ(run.raw("PID"), "missing");
}

TEST_F(StartupTest, UserFacts) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the driver as other users";
    const SharedDriverT shared;
    if (!shared.problem().empty()) GTEST_SKIP() << shared.problem();
    chmod(m_dir.path().c_str(), 0755);
    ChildT base = single("[Corvane]\n");
    base.m_shared = &shared;
    chmod(path("one.ini").c_str(), 0644);
    // The rows run as the current user, which is root here, as nobody, and as a number expected to
    // have no entry in the user database, so that no name can be found. AdminUser and SystemUser
    // share one column.
    const struct {
        uid_t m_uid;
        const char* m_user;
        const char* m_admin;
    } cases[] = {{static_cast<uid_t>(-1), "system", "True"}, {65534, "nobody", "False"},
                 {54321, "missing", "False"}};
    for (const auto& c : cases) {
        ChildT child = base;
        child.m_uid = c.m_uid;
        const RunT run = runDriver(child, {"init", "augment", "--", "UserName", "AdminUser", "SystemUser"});
        EXPECT_EQ(run.raw("UserName"), c.m_user) << c.m_uid;
        EXPECT_EQ(run.raw("AdminUser"), c.m_admin) << c.m_uid;
        EXPECT_EQ(run.raw("SystemUser"), c.m_admin) << c.m_uid;
    }
}

TEST_F(StartupTest, HostAndDomainNames) {
    // Loaded in front of the C library, this wrapper answers the host name and the hosts file from
    // variables, so the rows can try names without changing the machine.
    const char* wrapper = "/usr/lib/x86_64-linux-gnu/libnss_wrapper.so";
    if (access(wrapper, R_OK) != 0) GTEST_SKIP() << "nss_wrapper is not installed";
    // The entry for box has a full name that gives the domain lab.test, while alone has none.
    write("hosts", "127.0.0.5 box.lab.test box\n127.0.0.6 alone\n");
    const char* asan = getenv("ASAN_OPTIONS");
    // The address sanitizer wants its runtime to be loaded first, which the preloaded wrapper
    // prevents, so that check is switched off. Options already set are kept, joined by a colon.
    const std::string asanOptions =
        std::string(asan != nullptr ? asan : "") + (asan != nullptr && *asan ? ":" : "") +
        "verify_asan_link_order=0";
    // A host name with a domain is split at its first dot: "box.example.org" gives box and
    // example.org. A plain "box" gets its domain from the hosts file. ".box" is left whole, since
    // nothing stands before its dot, and a slash in the name becomes an underscore.
    const struct {
        const char* m_host;
        const char* m_name;
        const char* m_domain;  // nullptr: what the system's domain name gives
    } cases[] = {
        {"box.example.org", "box", "example.org"},
        {"box", "box", "lab.test"},
        {".box", ".box", nullptr},
        {"alone", "alone", nullptr},
        {"web/system", "web_system", nullptr},  // Linux allows a slash
    };
    char domain[1024] = "";
    // One byte is held back, so the text ends with a zero even if the name is cut off.
    getdomainname(domain, sizeof domain - 1);
    std::string systemDomain = domain;
    // Linux answers "(none)" when no domain name is set, and that must not pass for a real one.
    if (systemDomain == "(none)") systemDomain.clear();
    for (const auto& c : cases) {
        ChildT child = single("[Corvane]\n");
        child.m_env.push_back({"LD_PRELOAD", wrapper});
        child.m_env.push_back({"NSS_WRAPPER_HOSTNAME", c.m_host});
        child.m_env.push_back({"NSS_WRAPPER_HOSTS", path("hosts")});
        // The wrapper may open the C library with RTLD_DEEPBIND (it does for
        // a plain user), which the sanitizers' runtime refuses.
        child.m_env.push_back({"NSS_WRAPPER_DISABLE_DEEPBIND", "1"});
        child.m_env.push_back({"ASAN_OPTIONS", asanOptions});
        const RunT run = runDriver(child, {"init", "augment", "--", "ComputerName", "OSComputerDomain",
                                           "OSUserLogonDomain"});
        // Rows without a domain of their own expect the system's, and "missing" when the system
        // has none either.
        const std::string expected =
            c.m_domain != nullptr ? c.m_domain : (systemDomain.empty() ? "missing" : systemDomain);
        EXPECT_EQ(run.raw("ComputerName"), c.m_name) << c.m_host;
        EXPECT_EQ(run.raw("OSComputerDomain"), expected) << c.m_host;
        EXPECT_EQ(run.raw("OSUserLogonDomain"), expected) << c.m_host;
    }
}

}  // namespace
