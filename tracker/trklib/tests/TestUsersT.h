// Real local users and processes for the tests that switch users: a user
// made with useradd (named with the test's pid, home in the test's temp
// folder, password set by chpasswd) and removed afterwards, a process that
// runs as that user under a chosen command name, and a forked child that
// runs a body as that user. The binaries holding such tests run under one
// CTest resource lock, so no two of them change the user database at once.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/testsupport/WaitLimit.h"

namespace usertest {

// Whether this test can make users and switch to them.
inline bool canMakeUsers() {
    return geteuid() == 0 && access("/usr/sbin/useradd", X_OK) == 0 && access("/bin/su", X_OK) == 0;
}

class TestUserT {
public:
    // p_Tag keeps the names of one test apart ("a", "b"); p_Password empty
    // leaves the account without one.
    TestUserT(const std::string& p_Tag, const std::string& p_Home, const std::string& p_Password = "")
        : m_name("trk" + p_Tag + std::to_string(getpid())), m_home(p_Home) {
        const std::string add = "useradd -M -d '" + m_home + "' -s /bin/sh " + m_name + " 2>/dev/null";
        m_made = std::system(add.c_str()) == 0;
        if (m_made && !p_Password.empty()) {
            const std::string set = "echo '" + m_name + ":" + p_Password + "' | chpasswd";
            m_made = std::system(set.c_str()) == 0;
        }
        if (const struct passwd* pw = m_made ? getpwnam(m_name.c_str()) : nullptr) {
            m_uid = pw->pw_uid;
            m_gid = pw->pw_gid;
        } else {
            m_made = false;
        }
    }
    ~TestUserT() {
        if (!m_name.empty()) std::system(("userdel " + m_name + " 2>/dev/null").c_str());
    }
    TestUserT(const TestUserT&) = delete;
    TestUserT& operator=(const TestUserT&) = delete;

    bool made() const { return m_made; }
    const std::string& name() const { return m_name; }
    const std::string& home() const { return m_home; }
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }
    // Gives path (and what lies under it) to the user.
    void own(const std::string& p_Path) const {
        std::system(("chown -R " + m_name + ": '" + p_Path + "'").c_str());
    }
    // In a forked child: become the user for good; false when that failed.
    bool become() const {
        return initgroups(m_name.c_str(), m_gid) == 0 && setgid(m_gid) == 0 && setuid(m_uid) == 0;
    }

private:
    std::string m_name, m_home;
    bool m_made = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

// A local group made with groupadd (named with the test's pid), with the
// given users as its listed members, removed afterwards.
class TestGroupT {
public:
    explicit TestGroupT(const std::string& p_Tag) : m_name("trkg" + p_Tag + std::to_string(getpid())) {
        m_made = std::system(("groupadd " + m_name + " 2>/dev/null").c_str()) == 0;
        if (const struct group* gr = m_made ? getgrnam(m_name.c_str()) : nullptr) {
            m_gid = gr->gr_gid;
        } else {
            m_made = false;
        }
    }
    ~TestGroupT() {
        if (m_made) std::system(("groupdel " + m_name + " 2>/dev/null").c_str());
    }
    TestGroupT(const TestGroupT&) = delete;
    TestGroupT& operator=(const TestGroupT&) = delete;

    bool made() const { return m_made; }
    const std::string& name() const { return m_name; }
    gid_t gid() const { return m_gid; }
    // Lists the account p_User as a member; false when that failed.
    bool add(const std::string& p_User) const {
        return std::system(("gpasswd -a " + p_User + " " + m_name + " >/dev/null 2>&1").c_str()) == 0;
    }
    // Gives path to the group, writable by it (p_Mode).
    bool share(const std::string& p_Path, mode_t p_Mode = 0775) const {
        return chown(p_Path.c_str(), static_cast<uid_t>(-1), m_gid) == 0 && chmod(p_Path.c_str(), p_Mode) == 0;
    }

private:
    std::string m_name;
    bool m_made = false;
    gid_t m_gid = 0;
};

// A long sleep run as p_User under the command name of the file it is copied
// to in p_Folder (ps shows "db2sysc" for a copy named so), or of a link
// there to p_Target; killed and reaped at the end.
class NamedProcessT {
public:
    NamedProcessT(const TestUserT& p_User, const std::string& p_Folder, const std::string& p_Name,
                  const std::string& p_Target = "") {
        const std::string copy = p_Folder + "/" + p_Name;
        if (p_Target.empty()) {
            std::system(("cp /bin/sleep '" + copy + "' && chmod 0755 '" + copy + "'").c_str());
        } else if (symlink(p_Target.c_str(), copy.c_str()) != 0) {
            return;
        }
        int ready[2];
        if (pipe(ready) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            fcntl(ready[1], F_SETFD, FD_CLOEXEC);
            if (!p_User.become()) _exit(97);
            execl(copy.c_str(), p_Name.c_str(), "600", static_cast<char*>(nullptr));
            _exit(98);
        }
        close(ready[1]);
        // The write end closes at the exec: the process then bears its name.
        std::string ignored;
        if (m_pid > 0) testsupport::readAllUntil(ready[0], ignored, testsupport::DeadlineC());
        close(ready[0]);
    }
    ~NamedProcessT() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    NamedProcessT(const NamedProcessT&) = delete;
    NamedProcessT& operator=(const NamedProcessT&) = delete;
    bool running() const { return m_pid > 0 && kill(m_pid, 0) == 0; }

private:
    pid_t m_pid = -1;
};

// A DB2 installation under p_Dir: its folder, with the engine's folder
// "adm" (where an instance's db2sysc is started from) inside.
inline std::string db2Installation(const cmntest::TempDirT& p_Dir, const std::string& p_Name);

// A folder under p_Dir the user can enter and the agent trusts (owned by
// root, writable by none but its owner).
inline std::string openFolder(const cmntest::TempDirT& p_Dir, const std::string& p_Name) {
    chmod(p_Dir.path().c_str(), 0755);
    const std::string path = p_Dir.file(p_Name);
    mkdir(path.c_str(), 0755);
    chmod(path.c_str(), 0755);
    return path;
}

inline std::string db2Installation(const cmntest::TempDirT& p_Dir, const std::string& p_Name) {
    const std::string path = openFolder(p_Dir, p_Name);
    openFolder(p_Dir, p_Name + "/adm");
    return path;
}

// An executable /bin/sh script at p_Path.
inline std::string shellScript(const std::string& p_Path, const std::string& p_Body) {
    cmntest::writeFile(p_Path, "#!/bin/sh\n" + p_Body);
    chmod(p_Path.c_str(), 0755);
    return p_Path;
}

// Who owns the licence tool of db2LicenceTool.
enum class ToolOwnerE {
    c_Owner,             // the owner, with its home
    c_Root,              // root; the home is the owner's
    c_RootFailingAsRoot  // root with the whole home; the tool fails when run as root
};

// The owner's DB2 licence tool in its home's sqllib/adm: it appends the
// user id it runs with and its arguments ("argv:...") to the home's "uid"
// file (the owner's), writes its environment to the home's "env" file and
// prints one licence block; mode p_Mode.
inline std::string db2LicenceTool(const TestUserT& p_Owner, mode_t p_Mode, ToolOwnerE p_ToolOwner) {
    const std::string home = p_Owner.home();
    std::system(("mkdir -p '" + home + "/sqllib/adm'").c_str());
    const std::string record = home + "/uid";
    const bool failAsRoot = p_ToolOwner == ToolOwnerE::c_RootFailingAsRoot;
    const std::string tool = shellScript(home + "/sqllib/adm/db2licm",
                                         "id -u >> '" + record + "'\necho \"argv:$*\" >> '" + record + "'\n" +
                                             "env > '" + home + "/env'\n" +
                                             (failAsRoot ? "[ \"$(id -u)\" = 0 ] && exit 1\n" : "") +
                                             "echo 'Product name: \"DB2 Express\"'\necho 'License type: Trial'\n");
    cmntest::writeFile(record, "");
    if (failAsRoot) {
        p_Owner.own(record);
    } else {
        p_Owner.own(home);
    }
    if (p_ToolOwner != ToolOwnerE::c_Owner && chown(tool.c_str(), 0, 0) != 0) return "";
    chmod(tool.c_str(), p_Mode);
    return tool;
}

// A db2ls in p_Folder listing one installation, at p_Installation, with one
// product.
inline std::string fakeDb2ls(const std::string& p_Folder, const std::string& p_Installation) {
    return shellScript(p_Folder + "/db2ls",
                       "if [ \"$#\" = 1 ]; then\n"
                       "  echo '#PATH:VRMF:FIXPACK:SPECIAL:INSTALLTIME:INSTALLERUID'\n"
                       "  echo '" + p_Installation + ":11.5.0.0:0::Mon Sep 14 14:34:23 2009 CEST:0'\n"
                       "else\n"
                       "  echo '#PRODUCT:VRMF:FIXPACK:NAME'; echo 'EXP:11.5.0.0:0:DB2 Express'\n"
                       "fi\n");
}

}  // namespace usertest
