#include "Packaging/pkglib/RPMPackageInfoC.h"

#include "Packaging/pkglib/PackageQueryC.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "Packaging/pkglib/PkgErrors.h"
#include "Packaging/pkglib/UTF8MemoryStreamC.h"
#include "common/cmnlib/assert.h"
#include "common/file/FileNameC.h"
#include "common/process/CommandLineC.h"

namespace {

const char c_notInstalled[] = "is not installed";
const char c_noFiles[] = "(contains no files)";

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

}  // namespace

StringC RPMPackageInfoC::packageArgument() const {
    if (!m_Version.isValid()) {
        return m_Name;
    }
    return m_Name + '-' + m_Version.asString(false);
}

CommandLineC RPMPackageInfoC::packageCommand(const char* args) const {
    CMN_ASSERT_MSG(!m_Name.isEmpty(), "!m_Name.isEmpty()");
    CommandLineC cmd(PackageUtilC::RPMCommandLine(ascii(args)), CommandLineC::Default);
    cmd.AddArg(ascii("--"));
    cmd.AddArg(packageArgument());
    return cmd;
}

ErrorT RPMPackageInfoC::RPMCommand(CommandLineC& cmdLine, unsigned long& exitCode,
                                   MemoryStreamC& out) const {
    return PackageQueryC::Run(cmdLine, exitCode, out, c_notInstalled);
}

ErrorT RPMPackageInfoC::getFileList(const StringArrayC*& list) {
    if (isFileListComplete()) {
        list = &m_FileList;
        return 0;
    }
    CommandLineC cmd = packageCommand("--query --list");
    return PackageQueryC::FillFileList(
        *this, list, cmd, c_notInstalled, [](const char* line, size_t length, bool listEmpty) {
            return listEmpty && PackageQueryC::Contains(line, length, c_noFiles)
                       ? PackageQueryC::PATH_STOP
                       : PackageQueryC::PATH_ADD;
        });
}

PackageInfoC::VerifyStatusT RPMPackageInfoC::verifyInstalledPackage() {
    CommandLineC cmd = packageCommand("--verify --nodeps");
    MemoryStreamC out(1024);
    unsigned long exitCode = 0;
    const ErrorT result = RPMCommand(cmd, exitCode, out);
    if (result == c_errPkgNotInstalled) {
        return NOT_INSTALLED;
    }
    return succeeded(result) && exitCode == 0 ? VERIFIED : VERIFY_FAILED;
}

ErrorT RPMPackageInfoC::getInstallCount(int& count) {
    CommandLineC cmd = packageCommand("--query");
    UTF8MemoryStreamC out;
    unsigned long exitCode = 0;
    count = 0;
    const ErrorT result = RPMCommand(cmd, exitCode, out);
    if (succeeded(result)) {
        const char* line = nullptr;
        size_t length = 0;
        while (out.readLineBytes(line, length)) {
            ++count;
        }
    }
    return result;
}

ErrorT RPMPackageInfoC::getInstalledVersion(PackageVersionC& version) {
    CMN_ASSERT_MSG(!m_Name.isEmpty(), "!m_Name.isEmpty()");
    CommandLineC cmd(PackageUtilC::RPMCommandLine(ascii("--query --queryformat")),
                     CommandLineC::Default);
    cmd.AddArg(ascii("%{EPOCH}\n%{VERSION}\n%{RELEASE}\n"));
    cmd.AddArg(ascii("--"));
    cmd.AddArg(m_Name);
    UTF8MemoryStreamC out;
    unsigned long exitCode = 0;
    const ErrorT result = RPMCommand(cmd, exitCode, out);
    if (failed(result)) {
        return result;
    }
    bool found = false;
    StringC parts[3];
    while (out.readLine(parts[0]) == 0 && out.readLine(parts[1]) == 0 &&
           out.readLine(parts[2]) == 0) {
        if (parts[0].equalCI(ascii("(none)"))) {
            parts[0] = StringC();
        }
        PackageVersionC candidate(parts[0], parts[1], parts[2]);
        if (!found || candidate > version) {
            version = candidate;
            found = true;
        }
    }
    if (!found) {
        ArgListC args;
        args << cmd.ToString(CommandLineC::Default);
        return PkgError(c_errPkgQueryOutput, args);
    }
    return 0;
}

ErrorT RPMPackageInfoC::setFromPackagePath(const FileNameC& path) {
    const StringC extension = path.getExtension('.');
    const StringC base = path.getBase(StringC());
    if (extension.equalCI(ascii("rpm"))) {
        const StringC stem = base.head(base.length() - extension.length() - 1);
        const ssize_t p1 = stem.rfind('.');
        const ssize_t p2 = p1 > 0 ? stem.rfind('-', p1) : -1;
        const ssize_t p3 = p2 > 0 ? stem.rfind('-', p2) : -1;
        if (p1 > 0 && p2 > 0 && p3 > 0) {
            setName(stem.head(static_cast<size_t>(p3)));
            setVersion(PackageVersionC(stem.substr(static_cast<size_t>(p3) + 1, p1 - p3 - 1),
                                       PackageVersionC::EVR));
            setArch(stem.substr(static_cast<size_t>(p1) + 1));
            return 0;
        }
    }
    ArgListC args;
    args << base;
    return PkgError(c_errPkgPathPattern, args);
}
