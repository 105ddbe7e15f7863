// HWClass_UnixIBMDB2::GetInventory: uname, ps, db2ls and each owner's
// licence tool, run without a shell and only from trusted places.
#include "tracker/trklib/HWClass_UnixIBMDB2.h"

#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/process/CommandLineC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/UTF8C.h"
#include "tracker/trklib/TrkHardwareMessages.h"
#include "tracker/trklib/TrkPreferencesC.h"

namespace {

constexpr ErrorT c_msgDB2ScanError = 0xE0BD021D;  // "ERROR during DB2 scan: %1$s"

StringC str(const std::string& s) { return StringC(s.data(), s.size(), StringC::CC_UTF8); }

void logDetail(const std::string& detail) { TrkHardwareLog(c_msgDB2ScanError, detail.c_str()); }

// Each string becomes one argument of its own, so an installation path with a blank in it still
// reaches the tool whole.
CommandLineC commandOf(const std::vector<std::string>& args) {
    StringArrayC a;
    for (const std::string& s : args) a.add(str(s));
    return CommandLineC(a);
}

// Joins the words with blanks for log messages only. Nothing is quoted, so the text must not be
// used to run the command.
std::string shown(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

// Owned by root or the agent's user and writable by neither group nor others.
bool trustedEntry(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
    // A sticky directory of root (/tmp) lets nobody replace another's entry.
    if (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0 && st.st_uid == 0) return true;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A file whose own entry and every directory above it are trusted.
bool trustedTool(const std::string& path) {
    if (path.empty() || path[0] != '/' || access(path.c_str(), X_OK) != 0) return false;
    // Cuts the path back one component per round: "/usr/bin/db2ls" is checked as itself, then
    // "/usr/bin", then "/usr". The next '/' is at position 0, which ends the loop, so the root
    // directory gets its own check below.
    for (size_t at = path.size(); at != std::string::npos && at > 0; at = path.rfind('/', at - 1)) {
        if (!trustedEntry(path.substr(0, at))) return false;
    }
    return trustedEntry("/");
}

// db2ls from /usr/local/bin, /usr/bin, then the absolute entries of PATH.
std::string findDb2ls() {
    std::vector<std::string> dirs = {"/usr/local/bin", "/usr/bin"};
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    size_t at = 0;
    // The comparison includes the end of the text so that a last entry after a trailing ':' is
    // also read. "/opt/bin:bin::/sbin" adds "/opt/bin" and "/sbin"; the relative and the empty
    // entry are dropped, because both would depend on the current directory.
    while (at <= rest.size()) {
        size_t end = rest.find(':', at);
        std::string dir = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    for (const std::string& d : dirs) {
        std::string candidate = d + "/db2ls";
        // A candidate that fails the check does not end the search; the next directory is tried.
        if (trustedTool(candidate)) return candidate;
    }
    return "";
}

std::string homeOf(const std::string& owner) {
    setpwent();
    std::string home = "/home/" + owner;
    // Walks the whole user database because the name is compared without regard to case, which a
    // lookup by exact name would not do. The first match wins, and "/home/" plus the owner stays
    // when there is none. The directory is copied into home before endpwent, since the entry
    // belongs to the C library.
    while (struct passwd* pw = getpwent()) {
        if (strcasecmp(pw->pw_name, owner.c_str()) == 0) {
            home = pw->pw_dir;
            break;
        }
    }
    endpwent();
    return home;
}

JexResultT run(const std::vector<std::string>& args, StringArrayC& out) {
    return HWClass_Unix::RunCommand(commandOf(args), out);
}

// A failure code (not an exit status) is shown as such, in hex.
std::string failedText(const std::vector<std::string>& args, JexResultT result, const char* end = ".") {
    // RunCommand reports a non-zero exit status as 1, so that reads "exit code 1", while
    // 0xE0000002 reads "result 0xE0000002". The end parameter lets a caller pass an empty text and
    // continue the sentence.
    std::string how = "exit code " + std::to_string(result);
    if (result >= 0x80000000) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
        how = "result " + std::string(code);
    }
    return "Running '" + shown(args) + "' failed with " + how + end;
}

}  // namespace

// The system name picks the ps format, ps gives the instance owners, db2ls gives the
// installations, and both lists together decide whose licences are read. The owners are collected
// before db2ls runs because they decide whether a missing db2ls is an error or just a machine
// without DB2.
JexResultT HWClass_UnixIBMDB2::GetInventory(HWInstanceArray& p_Inventory, StringC, const PropertyMap&) {
    StringArrayC out;
    const std::vector<std::string> uname = {"/bin/uname"};
    JexResultT result = run(uname, out);
    if (result != 0) {
        logDetail(failedText(uname, result));
        return result;
    }
    if (out.size() == 0) {
        logDetail("Running '" + shown(uname) + "' returned an empty result.");
        return 0;
    }
    UTF8C osBytes(out[0]);
    std::string os(reinterpret_cast<const char*>(osBytes.value()), osBytes.bytes());
    // Strips blanks, quotes and line ends, first at the end and then at the start, so "\"AIX\" "
    // becomes "AIX". A line of nothing else becomes empty: npos + 1 is 0 here, and the next step
    // falls back to os.size().
    os = os.substr(0, os.find_last_not_of(" \"\t\r\n") + 1);
    os = os.substr(os.find_first_not_of(" \"\t\r\n") == std::string::npos ? os.size()
                                                                             : os.find_first_not_of(" \"\t\r\n"));
    std::vector<std::string> ps = {"/bin/ps", "-aeo", "user", "-o", "comm"};
    char separator = ' ';
    if (strcasecmp(os.c_str(), "Linux") == 0) {
        // procps rejects the AIX descriptors: user and command, blank-separated.
        ps = {"/bin/ps", "-e", "-o", "user:50=", "-o", "comm="};
    } else if (strcasecmp(os.c_str(), "AIX") == 0) {
        // The format puts a ':' between user and command, so separator has to change along with
        // it; ReadOwners cuts the rows at that character.
        ps = {"/bin/ps", "-aeo", "\"%u:%c\""};
        separator = ':';
    }
    StringArrayC rows;
    result = run(ps, rows);
    if (result != 0) {
        logDetail(failedText(ps, result));
        return result;
    }
    std::vector<std::string> skipped;
    // Rows that cannot be split are only logged; the owners found in the other rows are still
    // used.
    const std::vector<std::string> owners = ReadOwners(rows, separator, &skipped);
    for (const std::string& row : skipped) {
        logDetail("The row: '" + row + "' output by command '" + shown(ps) +
                  "' is not in the expected format of <user><whitespace>:[<whitespace>]<executable/command>.");
    }
    JexResultT firstFailure = 0;
    const std::string db2ls = findDb2ls();
    StringArrayC list;
    // A db2ls that was not found gets the code RunCommand gives for a missing program, so the
    // branch below handles both cases.
    result = db2ls.empty() ? toJexResult(0xE0000002) : run({db2ls, "-c"}, list);
    if (result != 0) {
        if (owners.empty()) return 0;
        logDetail("There appears to be a DB2 installation and DB instances running but the command 'db2ls -c' "
                  "fails.");
        // An exit status arrives as 1, which lies below 0x80000000 and would pass for success with
        // the caller, so it is replaced by c_errHWCommandFailed.
        return result >= 0x80000000 ? result : toJexResult(c_errHWCommandFailed);
    }
    // The installations are gathered in a separate array first, so a list without a header leaves
    // p_Inventory untouched.
    HWInstanceArray installations;
    std::string detail;
    if (ReadInstallations(list, installations, &detail) != 0) {
        logDetail(detail);
        return 0x80000001;
    }
    std::vector<std::string> installPaths;
    for (size_t i = 0; i < installations.size(); ++i) {
        // Added before its products are read, so each installation stands in the array ahead of
        // its own products. One without a path stays in the inventory but gets no product query
        // and cannot vouch for an owner.
        p_Inventory.add(installations[i]);
        StringC path = installations[i]->GetProperty(str("InstallationPath"));
        if (path.isEmpty()) continue;
        UTF8C pathBytes(path);
        // The path is recorded before the query runs, so a failing product query does not stop the
        // owners of this installation from being recognised later.
        installPaths.emplace_back(reinterpret_cast<const char*>(pathBytes.value()), pathBytes.bytes());
        const std::vector<std::string> query = {db2ls, "-c", "-p", "-q", "-b", installPaths.back()};
        StringArrayC products;
        result = run(query, products);
        if (result != 0) {
            // Logged; the other installations are still looked at.
            logDetail(failedText(query, result));
            // Only the first failure is kept for the return value; later ones appear in the log
            // alone.
            if (firstFailure == 0) firstFailure = AsFailure(result);
            continue;
        }
        (void)ParseInstallationSpecificDB2ls(p_Inventory, installations[i], products);
    }
    std::vector<std::string> ignored;
    for (const std::string& owner : InstalledOwners(owners, installPaths, &ignored)) {
        ReadOwnerLicences(owner, p_Inventory);
    }
    for (const std::string& owner : ignored) {
        logDetail("No 'db2sysc' process of user '" + owner + "' runs a program of a DB2 installation; the "
                  "user's licences are not read.");
    }
    return firstFailure;
}

// Failures here are logged and not returned, so one owner's trouble neither stops the next owner
// nor changes GetInventory's result.
void HWClass_UnixIBMDB2::ReadOwnerLicences(const std::string& p_Owner, HWInstanceArray& p_Inventory) {
    // The name goes into a path and into the su call below, so it is checked before either is
    // built.
    if (!RunBySuNameOk(p_Owner)) {
        logDetail("The owner name '" + p_Owner + "' is not a portable user name; its licences are not read.");
        return;
    }
    std::string home = homeOf(p_Owner);
    // Makes sure of exactly one added '/' where needed: "/home/db2inst1" leads to
    // "/home/db2inst1/sqllib/adm/db2licm".
    if (home.empty() || home.back() != '/') home += '/';
    const std::vector<std::string> licm = {home + "sqllib/adm/db2licm", "-l"};
    StringArrayC out;
    // Starts as a failure so that a tool which is not run directly falls through to the su branch.
    JexResultT result = 0x80000001;
    std::string why;
    // The agent runs the tool itself only where nobody else could have put it.
    if (trustedTool(licm[0])) {
        result = run(licm, out);
        why = failedText(licm, result, "");
    } else {
        why = "'" + licm[0] + "' was not run directly: it is missing, or it or a folder above it is writable "
              "by others or owned by another user than root or the agent's";
    }
    if (result != 0) {
        std::string password;
        bool root = geteuid() == 0;
        if (!root) {
            TrkPreferencesC prefs;
            std::unique_ptr<StringArrayC> values(prefs.GetMultiValue(TrkPreferencesC::c_DB2users, false));
            // The values pointer may be null, which counts as no password. The reason in why is
            // logged with it, since it tells why the direct run gave nothing.
            if (!values || !PickPassword(p_Owner, *values, &password)) {
                logDetail(why + " and no password is available for impersonating user '" + p_Owner +
                          "'. No licence info will be available for this user.");
                return;
            }
        }
        // As root su asks no password: the tool runs as the owner.
        out.clear();
        // The call appends to out, even on failure, which is why out is emptied first and read
        // only after a result of 0.
        result = RunCommandImpersonate(commandOf(licm), out, str(p_Owner), str(password));
        // Overwrites this string as soon as su has finished, ahead of the check below, so the
        // early return is covered too.
        std::fill(password.begin(), password.end(), '\0');
        if (result != 0) {
            logDetail(failedText(licm, result, "") + " when impersonating user '" + p_Owner +
                      "'. No licence info will be available for user.");
            return;
        }
    }
    ReadLicences(p_Owner, out, p_Inventory);
}
