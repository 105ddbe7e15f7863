// A group database of the test's own: a copy of /etc/group with lines
// added, seen as /etc/group in a private mount namespace, so that the
// machine's file and every other process stay as they are; the same for
// /etc/gshadow and /etc/nsswitch.conf (the services that answer). The
// namespace gets a copy of the whole /etc folder bind-mounted over /etc,
// never a file over a file: a groupadd or useradd elsewhere on the machine
// replaces /etc/group by a rename, and the kernel drops every mount on the
// replaced file, in every namespace, which would hand the run the machine's
// groups in the middle of a test. Needs root (CAP_SYS_ADMIN) and unshare;
// MountNamespace.h says whether the machine lets a test have one.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/testsupport/WaitLimit.h"

namespace testsupport {

// A gid that names no group and is no account's primary group.
inline gid_t unusedGid() {
    std::vector<bool> primary(65536);
    setpwent();
    while (const struct passwd* pw = getpwent()) {
        if (pw->pw_gid < primary.size()) primary[pw->pw_gid] = true;
    }
    endpwent();
    for (gid_t gid = 59999; gid > 1000; --gid) {
        if (!primary[gid] && getgrgid(gid) == nullptr) return gid;
    }
    return 0;
}

// The machine's group file with p_Lines (whole lines) after it, written to
// p_Path; false when that failed.
inline bool writeGroupFile(const std::string& p_Path, const std::string& p_Lines) {
    std::ifstream in("/etc/group");
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    if (!all.empty() && all.back() != '\n') all += '\n';
    std::ofstream out(p_Path, std::ios::trunc);
    out << all << p_Lines;
    return static_cast<bool>(out.flush());
}

// A file of the test's own and the system file it stands for.
typedef std::vector<std::pair<std::string, std::string>> BoundFilesT;

// An nsswitch.conf whose groups come from p_GroupServices ("files
// trkhidden") and accounts from p_UserServices, written to p_Path, every
// other database from files; false when that failed.
inline bool writeNsswitch(const std::string& p_Path, const std::string& p_GroupServices,
                          const std::string& p_UserServices = "files") {
    std::ofstream out(p_Path, std::ios::trunc);
    out << "passwd: " << p_UserServices << "\ngroup: " << p_GroupServices
        << "\nshadow: files\ngshadow: files\nhosts: files\n";
    return static_cast<bool>(out.flush());
}

// The folder beside the first of p_Files that stands for /etc in the
// namespace.
inline std::string etcView(const BoundFilesT& p_Files) {
    return std::filesystem::path(p_Files.at(0).first).parent_path().string() + "/etc-view";
}

// The command that runs a program with each of p_Files (each standing for
// a file of /etc) in its place, in a copy of /etc over /etc (what follows
// it on the command line is the program and its arguments).
inline std::vector<std::string> withFiles(const BoundFilesT& p_Files) {
    std::vector<std::string> command = {"/usr/bin/unshare", "-m", "--propagation", "private",
                                        "/bin/sh", "-c"};
    const std::string view = "\"$" + std::to_string(p_Files.size()) + "\"";
    // What groupadd makes and removes meanwhile (group.lock, group+) may be
    // gone before it is copied: the copy of /etc is taken as it comes.
    std::string script = "rm -rf " + view + "; cp -a /etc " + view + " 2>/dev/null; [ -d " + view +
                         " ] && ";
    for (size_t i = 0; i < p_Files.size(); ++i) {
        const std::string name = std::filesystem::path(p_Files[i].second).filename().string();
        script += "cp \"$" + std::to_string(i) + "\" " + view + "/" + name + " && ";
    }
    command.push_back(script + "mount --bind " + view + " /etc && shift " +
                      std::to_string(p_Files.size()) + " && exec \"$@\"");
    for (const auto& file : p_Files) command.push_back(file.first);
    command.push_back(etcView(p_Files));
    return command;
}

// The command that runs a program with p_GroupFile over /etc/group.
inline std::vector<std::string> withGroupFile(const std::string& p_GroupFile) {
    return withFiles({{p_GroupFile, "/etc/group"}});
}

// Runs p_Body in a child that sees each of p_Files (each standing for a
// file of /etc) in its place, in a copy of /etc over /etc; the body's
// result (90 when the namespace could not be had, -1 when the child did not
// end in time).
template <typename BodyT>
int inFiles(const BoundFilesT& p_Files, BodyT p_Body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            _exit(90);
        }
        namespace fs = std::filesystem;
        const std::string view = etcView(p_Files);
        std::error_code ec;
        fs::remove_all(view, ec);
        // Taken as it comes, like the shell's copy (withFiles).
        fs::create_directory(view, ec);
        for (fs::directory_iterator it("/etc", ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code gone;
            fs::copy(it->path(), view + "/" + it->path().filename().string(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks, gone);
        }
        for (const auto& file : p_Files) {
            if (ec) break;
            fs::copy_file(file.first, view + "/" + fs::path(file.second).filename().string(),
                          fs::copy_options::overwrite_existing, ec);
        }
        if (ec || mount(view.c_str(), "/etc", nullptr, MS_BIND, nullptr) != 0) _exit(90);
        _exit(p_Body());
    }
    int status = 0;
    if (pid < 0 || !waitChildUntil(pid, status, DeadlineC())) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs p_Body in a child that sees p_GroupFile as /etc/group.
template <typename BodyT>
int inGroupFile(const std::string& p_GroupFile, BodyT p_Body) {
    return inFiles({{p_GroupFile, "/etc/group"}}, p_Body);
}

}  // namespace testsupport
