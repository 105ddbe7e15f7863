// RPMPackageInfoC: the package record of type "RPM", answering questions
// about one named package by running rpm.
#pragma once

#include "Packaging/pkglib/PackageInfoC.h"

class CommandLineC;
class MemoryStreamC;

// The queries require a non-empty name. The package is named to rpm by one
// argument, after "--": the name, and "-" with the version without epoch
// when the version is valid.
class RPMPackageInfoC : public PackageInfoC {
public:
    explicit RPMPackageInfoC(const StringC& type) : PackageInfoC(type) {}

    // The lines of "rpm --query" for the package; 0 with 0xE1AA0064.
    ErrorT getInstallCount(int& count) override;
    // The greatest epoch, version and release rpm prints for the name;
    // 0xE1AA0066 when it prints none.
    ErrorT getInstalledVersion(PackageVersionC& version) override;
    // NOT_INSTALLED when rpm does not know the package, VERIFIED when its
    // verification passes, else VERIFY_FAILED.
    VerifyStatusT verifyInstalledPackage() override;
    // The list, filled by "rpm --query --list" unless already complete.
    ErrorT getFileList(const StringArrayC*& list) override;
    // From name-version-release.arch.rpm (extension in any case);
    // 0xE1AA0067 (recorded) for any other name, the record unchanged.
    ErrorT setFromPackagePath(const FileNameC& path) override;

    // Runs an rpm query (PackageQueryC::Run with "is not installed").
    ErrorT RPMCommand(CommandLineC& cmdLine, unsigned long& exitCode, MemoryStreamC& out) const;
    // The argument that names this package to rpm.
    StringC packageArgument() const;

private:
    // The rpm command line with args (split at blanks), "--" and the
    // package argument.
    CommandLineC packageCommand(const char* args) const;
};
