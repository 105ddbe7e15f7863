/*
 * Finds BEA registry files through the home lists kept under several base directories.
 * augmentPaths chooses the base directories from the location bits, and addDirPath reads the list
 * in each and adds the registry files it can read. registerFilePath instead takes a single file
 * offered to it by name. Both routes end in addFilePath.
 */
#include "Packaging/pkglib/BEARegistryPathCollectionC.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Packaging/pkglib/PackageRegistryFile.h"
#include "Packaging/pkglib/PackageUtilC.h"
#include "common/file/FileNameC.h"
#include "common/osilib/OSInfoC.h"

const char BEARegistryPathCollectionC::c_RegistryFileName[] = "registry.xml";
const char BEARegistryPathCollectionC::c_HomeListName[] = "bea/beahomelist";

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

bool runsAsRoot() {
    // The effective user decides; an id without a password entry counts as not root.
    const struct passwd* user = getpwuid(geteuid());
    return user != nullptr && std::string(user->pw_name) == "root";
}

StringC homeVariable() {
    const char* home = getenv("HOME");
    return home != nullptr ? StringC(home, StringC::CC_UTF8) : StringC();
}

}  // namespace

BEARegistryPathCollectionC& BEARegistryPathCollectionC::Instance() {
    // Never deleted, so the reference stays valid while static objects are destroyed at exit.
    static BEARegistryPathCollectionC* s_collection = new BEARegistryPathCollectionC;
    return *s_collection;
}

BooleanT BEARegistryPathCollectionC::registerFilePath(FileNameC& path) {
    if (!PackageRegistryFile::BaseNameIs(path, c_RegistryFileName)) return false;
    addFilePath(path, c_MachineWide);
    return true;
}

void BEARegistryPathCollectionC::addDirPath(StringC dir, unsigned long bits) {
    std::string list;
    const StringC listPath = PackageRegistryFile::Join(dir, c_HomeListName);
    if (!PackageRegistryFile::IsReadable(listPath) || !PackageRegistryFile::ReadTrusted(listPath, list)) {
        return;
    }
    size_t start = 0;
    while (start <= list.size()) {
        // Line ends separate entries as well as ';'. For "/a;/b" the passes start at 0 and 3, and
        // the next start, 6, is past size 5 and ends the loop. A trailing separator only gives an
        // empty entry, dropped below.
        size_t end = list.find_first_of(";\r\n", start);
        if (end == std::string::npos) end = list.size();
        const StringC home = PackageUtilC::StripWhite(
            StringC(list.data() + start, end - start, StringC::CC_UTF8));
        if (!home.isEmpty()) {
            const StringC registry = PackageRegistryFile::Join(home, c_RegistryFileName);
            if (PackageRegistryFile::IsReadable(registry)) {
                FileNameC file(registry);
                addFilePath(file, bits);
            }
        }
        start = end + 1;
    }
}

void BEARegistryPathCollectionC::augmentPaths(unsigned long bits) {
    const bool root = runsAsRoot();
    OSUserCollectionC* users = OSInfoC::Current()->getOSUserList(false);
    const size_t userCount = users != nullptr ? users->size() : 0;
    if ((bits & c_AllUsers) != 0) {
        for (size_t i = 0; i < userCount; ++i) {
            // The administrator's home is left out here because it is added as machine-wide below.
            if ((*users)[i]->getName() != ascii("root")) addDirPath((*users)[i]->getHomeDir(), c_AllUsers);
        }
    }
    if ((bits & c_MachineWide) != 0) {
        // HOME names the administrator's home only when running as root. Otherwise, or when it is
        // unset, the loop takes root's first non-empty home from the user list.
        StringC adminHome = root ? homeVariable() : StringC();
        for (size_t i = 0; adminHome.isEmpty() && i < userCount; ++i) {
            if ((*users)[i]->getName() == ascii("root")) adminHome = (*users)[i]->getHomeDir();
        }
        if (!adminHome.isEmpty()) addDirPath(adminHome, c_MachineWide);
        addDirPath(PackageRegistryFile::SystemFolder("/usr/local"), c_MachineWide);
    }
    const StringC home = homeVariable();
    if ((bits & c_RunningUser) != 0 && !root && !home.isEmpty()) {
        addDirPath(home, c_RunningUser | c_AllUsers);
    }
}
