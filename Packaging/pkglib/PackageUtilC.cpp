/*
 * Finds the rpm and dpkg-query programs and their databases, and runs external commands with
 * bounded output. ExternalCommand resolves the program, inserts the database option, redirects the
 * streams through BoundedOutputC, then starts the process and waits for it. The cached program
 * paths, the database folders and the output limit are process-wide settings held in
 * function-local statics, so a change affects the commands run afterwards.
 */
#include "Packaging/pkglib/PackageUtilC.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Packaging/pkglib/PkgErrors.h"
#include "common/error/api/Error.h"
#include "common/file/FileNameC.h"
#include "common/file/FileServiceI.h"
#include "common/file/OutputStreamC.h"
#include "common/process/CommandLineC.h"
#include "common/process/ProcessC.h"
#include "common/string/api/StringTokenizerC.h"
#include "common/string/api/Sys8C.h"

const char* const PackageUtilC::c_DebDirectories[] = {
    "/bin", "/usr/bin", "/usr/local/bin", "/opt/bin", "/opt/local/bin", nullptr};
const char* const PackageUtilC::c_RPMDirectories[] = {
    "/bin",         "/usr/bin",       "/usr/local/bin", "/opt/freeware/bin",
    "/opt/sfw/bin", "/opt/local/bin", nullptr};
const char* const PackageUtilC::c_TrustedDirectories[] = {"/usr/sbin", "/usr/bin", "/sbin", "/bin",
                                                          nullptr};
const char* const PackageUtilC::c_RPMDatabaseFolders[] = {"/var/lib/rpm", "/usr/lib/sysimage/rpm",
                                                          nullptr};

namespace {

U64BitT& outputLimit() {
    static U64BitT s_limit = 256ull * 1024 * 1024;
    return s_limit;
}

// Passes the bytes on until the limit is reached; from then on every write
// fails (the failure recorded once), so that the process layer drains the
// child's pipe and reports the failure when the child has ended.
class BoundedOutputC : public OutputStreamC {
public:
    // Takes the limit as it stands now, so each stream of each command has its own full allowance.
    // The command line is held by reference and must outlive this object.
    BoundedOutputC(OutputStreamC* target, const CommandLineC& cmdLine)
        : m_target(target), m_left(outputLimit()), m_cmdLine(cmdLine), m_over(false) {}

    ErrorT write(const U8BitT* buf, FileXferT n) override {
        if (n < 0) {
            return c_errBadArgument;
        }
        // A write that does not fit is refused whole. With a limit of 10, writes of 6 and 5 bytes
        // pass on 6 and fail the second; a further write of 1 fails too although 4 were left, so
        // the target never gets output with a gap in it.
        if (m_over || static_cast<U64BitT>(n) > m_left) {
            if (!m_over) {
                m_over = true;
                ArgListC args;
                args << m_cmdLine.ToString(CommandLineC::Default)
                     << static_cast<ULongLongT>(outputLimit());
                return PkgError(c_errPkgOutputLimit, args);
            }
            return c_errPkgOutputLimit;
        }
        m_left -= static_cast<U64BitT>(n);
        return m_target->write(buf, n);
    }
    ErrorT flush() override { return m_target->flush(); }
    ErrorT setLength(FileSizeT n) override { return m_target->setLength(n); }

private:
    OutputStreamC* m_target;
    U64BitT m_left;
    const CommandLineC& m_cmdLine;
    bool m_over;
};

StringC& rpmPath() {
    static StringC s_path;
    return s_path;
}

StringC& debPath() {
    static StringC s_path;
    return s_path;
}

StringC& rpmDatabase() {
    static StringC s_folder;
    return s_folder;
}

StringC& dpkgAdminDirectory() {
    static StringC s_folder;
    return s_folder;
}

constexpr const char* c_defaultDpkgAdmin = "/var/lib/dpkg";

// Whether folder holds an rpm database of one of the back ends rpm reads
// (SQLite, Berkeley DB, NDB).
bool holdsRPMDatabase(const std::string& folder) {
    for (const char* file : {"rpmdb.sqlite", "Packages", "Packages.db"}) {
        struct stat st;
        // stat follows links, so a linked database file counts, while a directory of the same name
        // does not.
        if (stat((folder + "/" + file).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    }
    return false;
}

// Compares the last path component, so "/opt/freeware/bin/rpm" is recognised as well as
// "/usr/bin/rpm".
bool isProgram(const StringC& path, const char* name) {
    const StringC base = FileNameC(path).getBase(StringC());
    return base == StringC(name, StringC::CC_ASCII);
}

// rpm and dpkg-query read the database the run chose: false (nothing to
// run) when rpm has none here.
bool chooseDatabase(CommandLineC& cmdLine, const StringC& program) {
    if (isProgram(program, "rpm")) {
        const StringC folder = PackageUtilC::RPMDatabase();
        if (folder.isEmpty()) return false;
        // Options go directly after the program name, ahead of the caller's arguments: "rpm -q x"
        // becomes "rpm --dbpath /var/lib/rpm -q x".
        cmdLine.InsertArg(1, StringC("--dbpath", StringC::CC_ASCII));
        cmdLine.InsertArg(2, folder);
    } else if (isProgram(program, "dpkg-query") && !dpkgAdminDirectory().isEmpty()) {
        // Added only when a folder other than the default was set; otherwise dpkg-query uses its
        // own default.
        cmdLine.InsertArg(1, StringC("--admindir=", StringC::CC_ASCII) + dpkgAdminDirectory());
    }
    return true;
}

}  // namespace

// Returns the first existing candidate in directory order, or the bare name when there is none;
// ResolveProgram relies on that to detect a miss.
StringC PackageUtilC::FindCommand(const char* const* dirs, StringC name) {
    for (const char* const* dir = dirs; dir != nullptr && *dir != nullptr; ++dir) {
        FileNameC candidate(StringC(*dir, StringC::CC_UTF8), name);
        if (FileService()->exists(&candidate)) {
            return candidate.getPath();
        }
    }
    return name;
}

StringC PackageUtilC::CachedCommandLine(StringC& cache, const char* const* dirs,
                                        const StringC& name, const StringC& args) {
    // The search happens once per cache. A miss is cached as well, as the bare name, so a program
    // installed later is not noticed by this process.
    if (cache.isEmpty()) {
        cache = FindCommand(dirs, name);
    }
    if (args.isEmpty()) {
        return cache;
    }
    return cache + StringC(" ", StringC::CC_ASCII) + args;
}

StringC PackageUtilC::RPMCommandLine(StringC args) {
    return CachedCommandLine(rpmPath(), c_RPMDirectories, StringC("rpm", StringC::CC_ASCII), args);
}

StringC PackageUtilC::DebCommandLine(StringC args) {
    return CachedCommandLine(debPath(), c_DebDirectories, StringC("dpkg-query", StringC::CC_ASCII),
                             args);
}

// PATH is not consulted. A name containing a slash is taken as given, without checking that it
// exists; a bare name must be found in c_TrustedDirectories.
StringC PackageUtilC::ResolveProgram(const StringC& program) {
    if (program.find('/') >= 0) {
        return program;
    }
    if (program.isEmpty()) {
        return StringC();
    }
    StringC found = FindCommand(c_TrustedDirectories, program);
    // Getting the bare name back means that no directory had it, which is reported as an empty
    // string.
    return found == program ? StringC() : found;
}

// Also true when rpm itself exists but has no database, since ExternalCommand answers ENOENT for
// both.
bool PackageUtilC::IsProgramMissing(ErrorT result) { return result == errnoResult(ENOENT); }

StringC PackageUtilC::RPMDatabase() {
    // A folder that was set is final: if it holds no database the answer is empty, with no
    // fallback to the standard folders. The disk is examined at every call, so a database created
    // later is found.
    if (!rpmDatabase().isEmpty()) {
        return holdsRPMDatabase(std::string(Sys8C(rpmDatabase()).value())) ? rpmDatabase()
                                                                           : StringC();
    }
    for (const char* const* folder = c_RPMDatabaseFolders; *folder != nullptr; ++folder) {
        if (holdsRPMDatabase(*folder)) return StringC(*folder, StringC::CC_ASCII);
    }
    return StringC();
}

void PackageUtilC::SetRPMDatabase(const StringC& folder) { rpmDatabase() = folder; }

StringC PackageUtilC::DpkgAdminDirectory() {
    return dpkgAdminDirectory().isEmpty() ? StringC(c_defaultDpkgAdmin, StringC::CC_ASCII)
                                          : dpkgAdminDirectory();
}

void PackageUtilC::SetDpkgAdminDirectory(const StringC& folder) {
    // The default folder is stored as empty, so naming it explicitly behaves like setting nothing
    // and adds no --admindir argument.
    dpkgAdminDirectory() =
        folder == StringC(c_defaultDpkgAdmin, StringC::CC_ASCII) ? StringC() : folder;
}

void PackageUtilC::SetOutputLimit(U64BitT bytes) { outputLimit() = bytes; }

U64BitT PackageUtilC::GetOutputLimit() { return outputLimit(); }

ErrorT PackageUtilC::ExternalCommand(CommandLineC& cmdLine, unsigned long& exitCode,
                                     OutputStreamC* out, OutputStreamC* err) {
    // Stays at this value on every failing return, so exitCode means something only when the
    // result is 0.
    exitCode = static_cast<unsigned long>(-1);
    if (cmdLine.Argc() < 1) {
        return c_errBadArgument;
    }
    // Works on a copy so that the caller's command line keeps its original program name and gains
    // no database arguments.
    CommandLineC resolved(cmdLine);
    const StringC program = ResolveProgram(cmdLine.Argv()[0]);
    if (program.isEmpty()) {
        return errnoResult(ENOENT);
    }
    resolved.SetArg(0, program);
    if (!chooseDatabase(resolved, program)) {
        return errnoResult(ENOENT);
    }

    ProcessC process;
    process.SetCommandLine(resolved);
    // Built even for a null stream, but then never redirected to, so the null target is not
    // written to. Both wrappers must live until Wait has returned.
    BoundedOutputC boundedOut(out, cmdLine);
    BoundedOutputC boundedErr(err, cmdLine);
    if (out != nullptr) {
        (void)process.StdOut().Redirect(static_cast<OutputStreamC*>(&boundedOut));
    }
    if (err != nullptr) {
        (void)process.StdErr().Redirect(static_cast<OutputStreamC*>(&boundedErr));
    }
    (void)process.StdIn().Close();

    ErrorT result = process.Create(false);
    if (failed(result)) {
        // The system's reason: a process limit (EAGAIN) says more than
        // its code.
        const U32BitT code = static_cast<U32BitT>(result);
        // Results of the form 0xE000nnnn carry an errno in the low 16 bits: 0xE000000B gives 11,
        // which strerror turns into text. Any other result gives 0 and the fixed wording.
        const int error = (code & 0xFFFF0000u) == 0xE0000000u ? static_cast<int>(code & 0xFFFFu) : 0;
        ArgListC args;
        args << resolved.ToString(CommandLineC::Default) << (error != 0 ? std::strerror(error) : "no reason given");
        (void)PkgError(c_errPkgQueryNotStarted, args);
        // The original result is returned, not the recorded error, so callers can still recognise
        // ENOENT through IsProgramMissing.
        return result;
    }
    result = process.Wait(nullptr, nullptr, MillisecondsC(1000));
    // Handled before the general failure test so that the message can name the command and the
    // time allowed.
    if (result == c_errProcessTimedOut) {
        ArgListC args;
        args << cmdLine.ToString(CommandLineC::Default)
             << static_cast<ULongLongT>(process.GetTimeout().get());
        return Error(c_errProcessTimedOut,
                     "\x01\x01"
                     "e\x01"
                     "The package query command '%1$S' did not end within %2$llu ms and was killed",
                     args);
    }
    if (failed(result)) {
        return result;
    }
    unsigned long code = 0;
    result = process.GetExitCode(&code);
    if (failed(result)) {
        return result;
    }
    // Set only once the process has ended and its code was read. A non-zero exit code is still a
    // successful call here; judging it is left to the caller.
    exitCode = code;
    return 0;
}

StringC PackageUtilC::StripWhite(StringC value) {
    static const StringC s_white(" \t\n\r", StringC::CC_ASCII);
    return StringTokenizerC::StripWhite(value, s_white);
}
