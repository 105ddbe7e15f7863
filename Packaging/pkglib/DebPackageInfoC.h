// DebPackageInfoC: the package record of type "DPKG", answering questions
// about one named package by running dpkg-query.
#pragma once

#include "Packaging/pkglib/PackageInfoC.h"

class CommandLineC;
class MemoryStreamC;

// The queries require a non-empty name, passed to dpkg-query after "--".
// Only rows whose status says installed ("install" or "hold", "installed")
// count; installed versions are read as epoch:version-revision, as package
// file names are, so that the two compare alike.
class DebPackageInfoC : public PackageInfoC {
public:
    explicit DebPackageInfoC(const StringC& type) : PackageInfoC(type) {}

    // The installed rows of the name, of an equal version when this
    // record's version is valid.
    ErrorT getInstallCount(int& count) override;
    // The greatest installed version of the name; 0xE1AA0064 when dpkg-query
    // knows the name but nothing of it is installed, 0xE1AA0066 when it
    // prints nothing.
    ErrorT getInstalledVersion(PackageVersionC& version) override;
    // VERIFIED when the package's status ends in "installed", else
    // NOT_INSTALLED.
    VerifyStatusT verifyInstalledPackage() override;
    // The list, filled by "dpkg-query -L" unless already complete; only
    // lines beginning with '/' are paths.
    ErrorT getFileList(const StringArrayC*& list) override;
    // From name_version_arch.deb (extension in any case); 0xE1AA0067
    // (recorded) for any other name, the record unchanged.
    ErrorT setFromPackagePath(const FileNameC& path) override;

    // Runs a dpkg-query query (PackageQueryC::Run with "no packages found
    // matching").
    ErrorT DebCommand(CommandLineC& cmdLine, unsigned long& exitCode, MemoryStreamC& out) const;

    // Fills and completes the file list from adminDir's info/<name>.list
    // (for a name with an architecture qualifier, also info/<bare name>.list)
    // and answers true; false, the list untouched, when no such file can be
    // read or the name cannot be a file name.
    bool readFileListFile(const StringC& adminDir);

    // Whether a dpkg status (the three words of ${Status} or the letters of
    // ${db:Status-Abbrev}) says installed: wanted for install or on hold,
    // and installed.
    static bool IsInstalledStatus(const char* bytes, size_t length);
    // The admin directory dpkg-query reads (PackageUtilC::DpkgAdminDirectory).
    static StringC AdminDirectory();

private:
    // The dpkg-query command line with args (split at blanks), "--" and
    // the name.
    CommandLineC nameCommand(const char* args) const;
    // The query of the status and version of every row of the name.
    CommandLineC statusVersionCommand() const;
    // Runs cmd (rows of status and version) and counts the rows (rows) and
    // the installed ones (matching): with best, every installed row, the
    // greatest version going to best; without, those of this record's
    // version when it is valid.
    ErrorT installedVersions(PackageVersionC* best, int& matching, int& rows, CommandLineC& cmd);
};
