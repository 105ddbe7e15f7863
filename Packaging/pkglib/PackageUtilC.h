// PackageUtilC: finding, composing and running the package query tools
// (rpm, dpkg-query) with a fixed C locale, their output captured.
#pragma once

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class CommandLineC;
class OutputStreamC;

// No instances. The cached tool paths are process-wide and filled without a
// lock on first use: the package readers run on one thread.
class PackageUtilC {
public:
    // Null-terminated directory lists searched for each tool, in order.
    static const char* const c_DebDirectories[];
    static const char* const c_RPMDirectories[];
    // Where a bare program name is looked for when a command runs: the
    // inherited PATH is never searched.
    static const char* const c_TrustedDirectories[];

    // The path of name in the first directory of dirs that holds an entry
    // of that name; name itself when none does.
    static StringC FindCommand(const char* const* dirs, StringC name);
    // The tool's cached path (searched on the first call only), a blank and
    // args when args is not empty.
    static StringC RPMCommandLine(StringC args);
    static StringC DebCommandLine(StringC args);
    // The command text of a tool whose path is cached in cache: an empty
    // cache is filled by FindCommand over dirs first.
    static StringC CachedCommandLine(StringC& cache, const char* const* dirs, const StringC& name,
                                     const StringC& args);

    // Runs cmdLine to its end in the child's fixed environment
    // (ChildBaseEnvironment, the C locale included) with no input; rpm
    // and dpkg-query are told which database to read (RPMDatabase,
    // DpkgAdminDirectory); out and err (either may be null) receive
    // the child's standard output and error. exitCode is all ones until
    // the child has ended and been reaped. A program named without '/' is
    // taken from c_TrustedDirectories. Returns 0 (a non-zero exit code is
    // no failure here), or: errno's code when the program cannot be started
    // (0xE0000002 when it is missing, or when it is rpm and there is no
    // rpm database), 0xE1AC0004 after the child outlived
    // ProcessC's time-out and was killed, 0xE1AA006A when a stream received
    // more than the output limit (the rest is drained and dropped). The
    // last two are recorded with the command text.
    static ErrorT ExternalCommand(CommandLineC& cmdLine, unsigned long& exitCode,
                                  OutputStreamC* out, OutputStreamC* err);

    // Whether a result of ExternalCommand says only that the program is not
    // on this machine, or that rpm has no database here (its package
    // database type is not used here).
    static bool IsProgramMissing(ErrorT result);

    // The folders where rpm keeps the machine's database, in the order they
    // are tried (null-terminated). The caller's macros (~/.rpmmacros of a
    // HOME another user chose, %_dbpath) never decide which one is read.
    static const char* const c_RPMDatabaseFolders[];
    // The folder rpm is asked about (every rpm command gets --dbpath with
    // it): the one set by SetRPMDatabase, else the first of
    // c_RPMDatabaseFolders, that holds a database; empty when none does,
    // and then rpm is not run at all, so that it makes no database of its
    // own in the running user's home.
    static StringC RPMDatabase();
    // Another database folder for the rest of the process (tests); the
    // empty text goes back to c_RPMDatabaseFolders.
    static void SetRPMDatabase(const StringC& folder);
    // The admin folder dpkg-query and the list-file reader read:
    // /var/lib/dpkg unless SetDpkgAdminDirectory named another (tests),
    // which dpkg-query then gets as --admindir.
    static StringC DpkgAdminDirectory();
    static void SetDpkgAdminDirectory(const StringC& folder);

    // The bytes one captured stream of ExternalCommand may receive
    // (256 MiB unless changed).
    static void SetOutputLimit(U64BitT bytes);
    static U64BitT GetOutputLimit();

    // value without leading and trailing blanks, tabs, LF and CR.
    static StringC StripWhite(StringC value);

    // The path of a bare program name in c_TrustedDirectories, or the
    // empty text; a name holding '/' is returned as it is.
    static StringC ResolveProgram(const StringC& program);

    PackageUtilC() = delete;
};
