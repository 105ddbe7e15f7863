/*
 * Answers questions about one dpkg package, mostly by running dpkg-query and reading its output
 * line by line. The two version queries share statusVersionCommand and installedVersions, which
 * keeps known rows apart from installed ones. The file list comes either from getFileList, through
 * the command, or from readFileListFile, which reads dpkg's own list file without starting a
 * process. The command builders assert a non-empty m_Name; setFromPackagePath can supply it, with
 * version and architecture, from a package file name.
 */
#include "Packaging/pkglib/DebPackageInfoC.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Packaging/pkglib/PackageQueryC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/cmnlib/assert.h"
#include "common/cmnlib/task/EnvStrings.h"
#include "common/file/FileNameC.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/Sys8C.h"

namespace {

const char c_notFound[] = "no packages found matching";

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// Status and version of every row of a name.
StringC statusVersionFormat() {
    // The status itself contains blanks, so another byte must part it from the version; it has to
    // equal PackageQueryC::c_FieldSeparator, at which installedVersions splits. The line end is
    // passed as a backslash and an n, which dpkg-query expands.
    const char format[] = "-f=${Status}\x1f${Version}\\n";
    return StringC(format, StringC::CC_ASCII);
}

// The whole file, or false when it cannot be opened or read.
bool readWholeFile(const char* path, std::string& bytes) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    bytes.clear();
    char chunk[16384];
    bool ok = true;
    for (;;) {
        // A read interrupted by a signal matches none of the branches below and is simply
        // repeated. After any other error bytes may hold part of the file, so callers must go by
        // the result.
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            bytes.append(chunk, static_cast<size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    (void)close(fd);
    return ok;
}

// Whether name can stand as one file name component.
bool isPlainName(const StringC& name) {
    // The name is joined to a folder path, so a slash or ".." could lead to a file outside that
    // folder.
    return !name.isEmpty() && name.find('/') < 0 && name.find(StringC("..", StringC::CC_ASCII)) < 0;
}

}  // namespace

bool DebPackageInfoC::IsInstalledStatus(const char* bytes, size_t length) {
    PackageQueryC::FieldsC words(bytes, length, ' ');
    // "install ok installed" has three words, of which the first and last decide; the middle error
    // word is not looked at. "deinstall ok config-files" fails on both. A shorter form such as
    // "ii" or "hi" is judged by its first two letters, so "rc" is refused.
    if (words.size() == 3) {
        return (words.is(0, "install", false) || words.is(0, "hold", false)) &&
               words.is(2, "installed", false);
    }
    return length >= 2 && (bytes[0] == 'i' || bytes[0] == 'h') && bytes[1] == 'i';
}

StringC DebPackageInfoC::AdminDirectory() { return PackageUtilC::DpkgAdminDirectory(); }

CommandLineC DebPackageInfoC::nameCommand(const char* args) const {
    CMN_ASSERT_MSG(!m_Name.isEmpty(), "!m_Name.isEmpty()");
    CommandLineC cmd(PackageUtilC::DebCommandLine(ascii(args)), CommandLineC::Default);
    // Ends the options, so a name beginning with '-' is not read as one.
    cmd.AddArg(ascii("--"));
    cmd.AddArg(m_Name);
    return cmd;
}

CommandLineC DebPackageInfoC::statusVersionCommand() const {
    CMN_ASSERT_MSG(!m_Name.isEmpty(), "!m_Name.isEmpty()");
    CommandLineC cmd(PackageUtilC::DebCommandLine(StringC()), CommandLineC::Literal);
    cmd.AddArg(statusVersionFormat());
    cmd.AddArg(ascii("-W"));
    cmd.AddArg(ascii("--"));
    cmd.AddArg(m_Name);
    return cmd;
}

ErrorT DebPackageInfoC::DebCommand(CommandLineC& cmdLine, unsigned long& exitCode,
                                   MemoryStreamC& out) const {
    return PackageQueryC::Run(cmdLine, exitCode, out, c_notFound);
}

bool DebPackageInfoC::readFileListFile(const StringC& adminDir) {
    if (!isPlainName(m_Name)) {
        return false;
    }
    const FileNameC info(adminDir, ascii("info"));
    std::string bytes;
    bool read = readWholeFile(Sys8C(FileNameC(info.getPath(), m_Name + ascii(".list")).getPath()), bytes);
    // For "libc6:amd64" the qualified libc6:amd64.list is tried first and libc6.list second. The
    // test for a positive position leaves out names without a colon and names that begin with one.
    const ssize_t colon = m_Name.find(':');
    if (!read && colon > 0) {
        const StringC bare = m_Name.head(static_cast<size_t>(colon));
        read = readWholeFile(Sys8C(FileNameC(info.getPath(), bare + ascii(".list")).getPath()), bytes);
    }
    if (!read) {
        return false;
    }
    // The list is started only once the file has been read, so after a failure the caller can
    // still fill it another way, as the lister does with getFileList.
    startFileList();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        // A last line without a line end still counts.
        if (end == std::string::npos) {
            end = bytes.size();
        }
        if (end > start && bytes[start] == '/') {
            addFileList(UTF8MemoryStreamC::Decode(bytes.data() + start, end - start));
        }
        start = end + 1;
    }
    endFileList();
    return true;
}

ErrorT DebPackageInfoC::getFileList(const StringArrayC*& list) {
    if (isFileListComplete()) {
        // The caller gets a pointer to this record's own list, not a copy, so it must not outlive
        // the record.
        list = &m_FileList;
        return 0;
    }
    CommandLineC cmd = nameCommand("-L");
    // Diversion notes ("package diverts others to: ...", "diverted by ...")
    // are no paths.
    return PackageQueryC::FillFileList(*this, list, cmd, c_notFound,
                                       [](const char* line, size_t length, bool) {
                                           return length > 0 && line[0] == '/'
                                                      ? PackageQueryC::PATH_ADD
                                                      : PackageQueryC::PATH_SKIP;
                                       });
}

PackageInfoC::VerifyStatusT DebPackageInfoC::verifyInstalledPackage() {
    CommandLineC cmd = nameCommand("-s");
    UTF8MemoryStreamC out;
    unsigned long exitCode = 0;
    const ErrorT result = DebCommand(cmd, exitCode, out);
    // A query that ran but failed goes on to the output, where the lack of a status line gives
    // NOT_INSTALLED; other errors stop here.
    if (result != 0 && result != c_errPkgQueryFailed) {
        return NOT_INSTALLED;
    }
    const char* line = nullptr;
    size_t length = 0;
    static const char c_status[] = "Status:";
    while (out.readLineBytes(line, length)) {
        if (length >= sizeof c_status - 1 && std::memcmp(line, c_status, sizeof c_status - 1) == 0) {
            size_t at = sizeof c_status - 1;
            while (at < length && line[at] == ' ') {
                ++at;
            }
            // Want, error flag, status: what is wanted does not matter.
            PackageQueryC::FieldsC words(line + at, length - at, ' ');
            // "deinstall ok installed" is therefore VERIFIED here, although IsInstalledStatus
            // refuses it and the version queries do not count it.
            return words.size() == 3 && words.is(2, "installed", false) ? VERIFIED : NOT_INSTALLED;
        }
    }
    return NOT_INSTALLED;
}

ErrorT DebPackageInfoC::installedVersions(PackageVersionC* best, int& matching, int& rows,
                                          CommandLineC& cmd) {
    matching = 0;
    rows = 0;
    UTF8MemoryStreamC out;
    unsigned long exitCode = 0;
    const ErrorT result = DebCommand(cmd, exitCode, out);
    if (failed(result)) {
        return result;
    }
    const bool anyVersion = !m_Version.isValid();
    const char* line = nullptr;
    size_t length = 0;
    while (out.readLineBytes(line, length)) {
        PackageQueryC::FieldsC fields(line, length, PackageQueryC::c_FieldSeparator);
        if (fields.size() != 2) {
            continue;
        }
        // Counted before the status test, so that getInstalledVersion can tell a name known but
        // not installed (rows above 0, matching 0) from one that gave no rows.
        ++rows;
        const PackageQueryC::FieldT& status = fields.raw(0);
        if (!IsInstalledStatus(status.m_Bytes, status.m_Length)) {
            continue;
        }
        const PackageVersionC installed(fields.text(1), PackageVersionC::EVR);
        if (best != nullptr) {
            // The first installed row always sets best, whatever the caller left in it; later rows
            // replace it only when greater. This record's own version plays no part in this
            // branch.
            if (matching == 0 || installed > *best) {
                *best = installed;
            }
            ++matching;
        } else if (anyVersion || installed == m_Version) {
            ++matching;
        }
    }
    return 0;
}

ErrorT DebPackageInfoC::getInstallCount(int& count) {
    CommandLineC cmd = statusVersionCommand();
    int rows = 0;
    count = 0;
    return installedVersions(nullptr, count, rows, cmd);
}

ErrorT DebPackageInfoC::getInstalledVersion(PackageVersionC& version) {
    CommandLineC cmd = statusVersionCommand();
    PackageVersionC best;
    int matching = 0;
    int rows = 0;
    const ErrorT result = installedVersions(&best, matching, rows, cmd);
    if (failed(result)) {
        return result;
    }
    // The caller's version is written only here, so it keeps its value on every failure.
    if (matching > 0) {
        version = best;
        return 0;
    }
    if (rows > 0) {
        return c_errPkgNotInstalled;
    }
    ArgListC args;
    args << cmd.ToString(CommandLineC::Default);
    return PkgError(c_errPkgQueryOutput, args);
}

ErrorT DebPackageInfoC::setFromPackagePath(const FileNameC& path) {
    const StringC extension = path.getExtension('.');
    const StringC base = path.getBase(StringC());
    if (extension.equalCI(ascii("deb"))) {
        // The extension comes without its dot, hence the extra 1. "foo_1.0_amd64.deb" has 17
        // characters, and 17 - 3 - 1 leaves the 13 of "foo_1.0_amd64".
        const StringC stem = base.head(base.length() - extension.length() - 1);
        const ssize_t p1 = stem.rfind('_');
        const ssize_t p2 = p1 > 0 ? stem.rfind('_', p1) : -1;
        // In "foo_1.0_amd64" p1 is 7 and p2 is 3, so the name is "foo", the version the 7 - 3 - 1
        // = 3 characters from position 4, "1.0", and the architecture what follows position 7.
        // Splitting from the right leaves any further underscore in the name. Requiring p2 above 0
        // refuses an empty name.
        if (p1 > 0 && p2 > 0) {
            setName(stem.head(static_cast<size_t>(p2)));
            setVersion(PackageVersionC(stem.substr(static_cast<size_t>(p2) + 1, p1 - p2 - 1),
                                       PackageVersionC::EVR));
            setArch(stem.substr(static_cast<size_t>(p1) + 1));
            return 0;
        }
    }
    ArgListC args;
    args << base;
    return PkgError(c_errPkgPathPattern, args);
}
